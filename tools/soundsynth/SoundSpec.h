// What a sound manifest entry describes: a named sound made of parts that play together,
// each part a row of steps (notes, noise hits, holds and rests) on one waveform.
#pragma once

#include <string>
#include <vector>

namespace soundsynth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Container { Mp3, Wav };

// One sounding step, or several when held with "-".
struct Note {
    int step = 0;        // first step, from the part's start
    int steps = 1;       // how many steps it sounds
    float fromHz = 0.f;  // 0 for noise
    float toHz = 0.f;    // differs from fromHz for a glide ("C5>C6")
};

struct Part {
    Wave wave = Wave::Sine;
    std::vector<Note> notes;
    int totalSteps = 0;  // steps in the row, rests included
    float step = 0.f;    // seconds per step
    float start = 0.f;   // seconds from the sound's start
    float gain = 1.f;
    float attack = 0.005f;
    float release = 0.03f;
    float decay = 0.f;     // exponential fall per second while a note sounds (plucks, bells)
    float lowpass = 0.f;   // Hz, 0: off
    float highpass = 0.f;  // Hz, 0: off
    float vibrato = 0.f;   // depth in semitones at 6 Hz, 0: off
};

struct SoundSpec {
    std::string name;
    std::string source;  // "manifest.json: sounds[3]", for messages
    Container container = Container::Mp3;
    bool loop = false;  // the sound's length is its rows exactly; tails wrap to the start
    float peak = 0.7f;  // the loudest sample after normalising, 0..1
    std::vector<Part> parts;
};

}  // namespace soundsynth
