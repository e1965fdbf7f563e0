/*
 * Each part is rendered into its own buffer, then added to a shared mix that is normalised last.
 * Within a part, notes are summed as waveform times envelope, and only the finished sum goes
 * through the filters and gain. The random state is created per part and passed down by reference,
 * so nothing is kept between calls.
 */
#include "Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundsynth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Mixing in part + 1 gives the parts of one sound different noise. The | 1 applies after the
// multiplication and keeps the seed nonzero, because Noise::next can never leave a zero state.
uint64_t nameSeed(const std::string& name, size_t part) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return (h ^ (part + 1)) * 1099511628211ull | 1;
}

struct Noise {
    uint64_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The shift leaves 53 bits, which a double holds exactly. Scaling gives 0 to 1, then -1 to
        // 1.
        return static_cast<float>((state >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0);
    }
};

float waveAt(Wave wave, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2.0 * kPi * p));
        case Wave::Triangle:
            // Rises from -1 at p = 0 to 1 at p = 0.5, then falls: p = 0.75 gives 0.
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            return p < 0.5 ? 0.8f : -0.8f;  // a square is loud: trimmed to sit with the others
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0) * 0.8f;
        case Wave::Noise:
            return noise.next();
    }
    return 0.f;
}

// Level of a note `t` seconds after it began; it sounds for `held` seconds, then fades.
float envelope(const Part& part, float t, float held) {
    float level = part.attack > 0.f ? std::min(1.f, t / part.attack) : 1.f;
    if (part.decay > 0.f) level *= std::exp(-part.decay * t);
    if (t > held) {
        if (part.release <= 0.f) return 0.f;
        // Scales the level already reached, so the fade starts without a jump. Halfway through the
        // release the factor is 0.5.
        level *= std::max(0.f, 1.f - (t - held) / part.release);
    }
    return level;
}

void filter(std::vector<float>& samples, const Part& part) {
    // Smoothing factor of a one-pole filter: 1000 Hz gives about 0.133, and a higher cutoff
    // follows the input faster.
    auto coefficient = [](float hz) {
        return static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / Synthesizer::kSampleRate));
    };
    if (part.lowpass > 0.f) {
        float a = coefficient(part.lowpass), y = 0.f;
        for (float& s : samples) s = y += a * (s - y);
    }
    if (part.highpass > 0.f) {
        float a = coefficient(part.highpass), y = 0.f;
        for (float& s : samples) {
            // y tracks the slow content, and subtracting it leaves the highs.
            y += a * (s - y);
            s -= y;
        }
    }
}

std::vector<float> renderPart(const Part& part, const std::string& name, size_t index) {
    // Shared by all notes of the part, so successive noise notes continue the sequence instead of
    // repeating it.
    Noise noise{nameSeed(name, index)};
    size_t end = 0;
    for (const Note& note : part.notes) {
        float stop = part.start + (note.step + note.steps) * part.step + part.release;
        end = std::max(end, static_cast<size_t>(std::ceil(stop * Synthesizer::kSampleRate)));
    }
    std::vector<float> out(end, 0.f);
    for (const Note& note : part.notes) {
        float held = note.steps * part.step;
        size_t first = static_cast<size_t>(
            std::lround((part.start + note.step * part.step) * Synthesizer::kSampleRate));
        size_t count =
            static_cast<size_t>(std::ceil((held + part.release) * Synthesizer::kSampleRate));
        double phase = 0.0;
        // Start and length are rounded separately, so the size check stops a note from running
        // past the buffer.
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / Synthesizer::kSampleRate;
            // Glides move in pitch evenly (exponentially in Hz) over the held steps.
            double along = std::min(1.0, static_cast<double>(t) / held);
            // Halfway from 220 to 880 Hz this gives 440. During the release the pitch stays at
            // toHz.
            double hz = note.fromHz * std::pow(note.toHz / std::max(1e-3f, note.fromHz), along);
            if (note.fromHz <= 0.f) hz = 0.0;
            if (part.vibrato > 0.f)
                hz *= std::pow(2.0, part.vibrato / 12.0 * std::sin(2.0 * kPi * 6.0 * t));
            out[first + i] += waveAt(part.wave, phase, noise) * envelope(part, t, held);
            // Summing the phase step by step keeps the wave continuous while hz changes.
            phase += hz / Synthesizer::kSampleRate;
        }
    }
    filter(out, part);
    for (float& s : out) s *= part.gain;
    return out;
}

}  // namespace

std::vector<float> Synthesizer::render(const SoundSpec& sound) {
    size_t loopLength = 0;
    for (const Part& part : sound.parts)
        loopLength = std::max(
            loopLength, static_cast<size_t>(
                            std::lround((part.start + part.totalSteps * part.step) * kSampleRate)));
    std::vector<float> mix(sound.loop ? loopLength : 0, 0.f);
    for (size_t index = 0; index < sound.parts.size(); ++index) {
        std::vector<float> part = renderPart(sound.parts[index], sound.name, index);
        if (!sound.loop && part.size() > mix.size()) mix.resize(part.size(), 0.f);
        // In a loop of 1000 samples, sample 1003 of a part lands on 3. Otherwise the mix has
        // already grown to fit the part.
        for (size_t i = 0; i < part.size(); ++i) mix[sound.loop ? i % mix.size() : i] += part[i];
    }
    float loudest = 0.f;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    // Silence is left alone, which avoids dividing by zero. Quiet mixes are raised as well as loud
    // ones lowered.
    if (loudest > 0.f)
        for (float& s : mix) s *= sound.peak / loudest;
    return mix;
}

}  // namespace soundsynth
