/*
 * Builds a complete one-channel MP3 or WAV file in memory from float samples. The MP3 path feeds
 * LAME chunk by chunk, flushes it and then overwrites the start of the output; the WAV path writes
 * a 44-byte header and the samples after it. An empty result is the only sign of failure on the
 * MP3 path, while the WAV path gives a bare header for no samples.
 */
#include "SoundEncoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace soundsynth {
namespace {

// Low byte first, as RIFF needs: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters without the terminator, which is why "fmt " carries a trailing
// space.
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> SoundEncoder::encode(const std::vector<float>& samples, Container container,
                                          int sampleRate) {
    return container == Container::Mp3 ? encodeMp3(samples, sampleRate)
                                       : encodeWav(samples, sampleRate);
}

std::vector<uint8_t> SoundEncoder::encodeMp3(const std::vector<float>& samples, int sampleRate) {
    // The deleter closes the encoder on each of the early returns below.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) return {};
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_brate(lame.get(), 96);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 1);  // the info frame: length, delay and padding
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) return {};

    std::vector<uint8_t> out;
    constexpr int kChunk = 8192;
    // The worst case LAME documents for one call: 1.25 * samples + 7200.
    std::vector<unsigned char> buffer(kChunk * 5 / 4 + 7200);
    // Chunks keep the output buffer at a fixed size: 20000 samples go in as 8192, 8192 and 3616.
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        int count = static_cast<int>(std::min<size_t>(kChunk, samples.size() - at));
        int written = lame_encode_buffer_ieee_float(lame.get(), samples.data() + at, nullptr, count,
                                                    buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) return {};
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    // LAME holds samples back between calls, so without the flush the end of the sound would be
    // missing.
    int written = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) return {};
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);

    // LAME reserved the first frame for the info frame; it is known only now.
    size_t tagSize = lame_get_lametag_frame(lame.get(), buffer.data(), buffer.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy_n(buffer.begin(), tagSize, out.begin());
    return out;
}

std::vector<uint8_t> SoundEncoder::encodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes: 44100 samples make 88200 data bytes and 88236
    // here.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);  // PCM format block
    put16(out, 1);   // integer PCM
    put16(out, 1);   // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);   // bytes per frame
    put16(out, 16);  // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping comes before scaling so that the result fits 16 bits: 1.5 becomes 32767 and 0.5
        // becomes 16384.
        long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff);
    }
    return out;
}

}  // namespace soundsynth
