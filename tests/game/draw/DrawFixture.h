// Fixture for paint engine tests: a running scene on the virtual clock and a content root of
// its own in a temporary folder, where each test saves the pictures it paints with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/support/EngineTest.h"
#include "game/draw/DrawImageManager.h"

using Rgba = std::array<uint8_t, 4>;

class DrawFixture : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::resetWarningsOnce();
        auto& resolver = engine::ContentResolver::getInstance();
        previousRoot_ = resolver.getContentRoot();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("draw-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        resolver.setContentRoot(root_.string());
        sink_ = engine::addLogSink(
            [this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::removeLogSink(sink_);
        engine::ContentResolver::getInstance().setContentRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // A w x h picture of one colour, in memory.
    static engine::Image* solid(int w, int h, Rgba color) {
        engine::Image* image = engine::Image::create(w, h);
        for (size_t i = 0; i < image->getDataLen(); i += 4)
            for (int c = 0; c < 4; ++c) image->getData()[i + c] = color[c];
        return image;
    }
    void save(const std::string& name, const engine::Image* image) {
        ASSERT_TRUE(image->saveToFile((root_ / name).string()));
    }
    void saveSolid(const std::string& name, int w, int h, Rgba color) {
        save(name, solid(w, h, color));
    }

    // The pixel at (x, y) of the sprite's node space: rows counted from the bottom, y = H the
    // top row.
    static Rgba at(const engine::Image* image, int x, int y) {
        const uint8_t* p = image->getData() + 4 * (x + static_cast<size_t>(image->getWidth()) *
                                                           (image->getHeight() - y));
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of `image` that differ from `color`.
    static int countNot(const engine::Image* image, Rgba color) {
        int n = 0;
        for (size_t i = 0; i < image->getDataLen(); i += 4)
            n += !std::equal(color.begin(), color.end(), image->getData() + i);
        return n;
    }

    engine::Sprite* addSprite() {
        engine::Sprite* sprite = engine::Sprite::create();
        scene()->addChild(sprite);
        return sprite;
    }
    // One paint tick.
    void paintTick() { tick(DrawImageManager::kTickInterval); }
    bool logged(const std::string& text) const {
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::string previousRoot_;
    int sink_ = 0;
    std::vector<std::string> log_;
};

inline bool operator==(const DrawRect& a, const DrawRect& b) {
    return a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY &&
           a.centerX == b.centerX && a.centerY == b.centerY && a.isRound == b.isRound;
}

inline std::ostream& operator<<(std::ostream& out, const DrawRect& r) {
    return out << "{x " << r.minX << ".." << r.maxX << ", y " << r.minY << ".." << r.maxY
               << ", centre " << r.centerX << "," << r.centerY << (r.isRound ? ", round}" : "}");
}
