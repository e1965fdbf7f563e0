// Helpers for render tests: a fresh content folder per test, pictures written into it,
// captured warnings, and pixel probes on a renderer's target.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Image.h"
#include "engine/render/ReferenceRenderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"

namespace engine::testing {

// Gives each render test its own temporary folder as the content root and empties the shared
// texture and sprite frame caches both before and after the test. Between the two, a log sink
// gathers warning lines for warningsContaining to count. The free functions below turn a
// renderer's packed pixels into colours and text that expectations can compare. Derived fixtures
// that override SetUp or TearDown must still call these versions.
class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("render_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ContentResolver::getInstance().setContentRoot(dir_.string());
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        resetWarningsOnce();
        sink_ = addLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) warnings_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink's lambda holds this, so it has to go before the fixture is destroyed.
        removeLogSink(sink_);
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        ContentResolver::getInstance().setContentRoot(".");
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }

    void writeText(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the call returns.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

public:
    // A picture whose every pixel is given by f(x, y) -> RGBA (y from the top).
    template <class F>
    static Image* makeImage(int w, int h, F f) {
        Image* image = Image::create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = f(x, y);
                uint8_t* p = image->pixelAt(x, y);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        return image;
    }

protected:
    void writePicture(const std::string& name, const Image* image) {
        // A failed assertion marks the test as failed but leaves only this helper; the calling
        // test carries on.
        ASSERT_TRUE(image->saveToFile((dir_ / name).string()));
    }
    size_t warningsContaining(const std::string& text) const {
        size_t n = 0;
        // Adds 0 or 1 per line, so a line holding the text twice counts once.
        for (const auto& w : warnings_) n += w.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
    std::vector<std::string> warnings_;
    int sink_ = 0;
};

// Pixel (x, y) of a target, y counted from the bottom (world rows), premultiplied RGBA.
inline Color4B pixel(const Renderer& r, int x, int y) {
    // Rows are stored top first: in a 4 x 3 target, (1, 0) reads index 2 * 4 + 1 = 9. Nothing
    // checks the range, so x and y must lie inside the target.
    uint32_t p = r.getPixels()[static_cast<size_t>(r.getHeight() - 1 - y) * r.getWidth() + x];
    // Red sits in the lowest byte: 0x80003264 unpacks to (100, 50, 0, 128).
    return Color4B{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                   static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
}

inline std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace engine::testing
