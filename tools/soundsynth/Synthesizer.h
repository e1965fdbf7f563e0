// Renders a sound description into mono samples: every part's notes through its waveform,
// envelope and filters, mixed, then scaled so the loudest sample is the sound's peak.
// Noise is seeded from the sound's name, so a sound renders the same on every build.
#pragma once

#include <vector>

#include "SoundSpec.h"

namespace soundsynth {

class Synthesizer {
public:
    static constexpr int kSampleRate = 44100;

    // Samples in -1..1. A looping sound is exactly as long as its longest row, with tails
    // that run past the end added back at the start, so it repeats without a seam.
    static std::vector<float> render(const SoundSpec& sound);
};

}  // namespace soundsynth
