// Puts rendered samples into the container a sound's name asks for: MP3 through LAME
// (mono, 96 kbit/s, with the encoder's info frame so decoders can drop its padding) or
// 16-bit PCM WAV. Both are deterministic: the same samples give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "SoundSpec.h"

namespace soundsynth {

class SoundEncoder {
public:
    // Empty when the encoder fails.
    static std::vector<uint8_t> encode(const std::vector<float>& samples, Container container,
                                       int sampleRate);
    static std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int sampleRate);
    static std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate);
};

}  // namespace soundsynth
