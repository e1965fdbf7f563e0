// Fixture for the node-utility tests: the engine fixture plus a private content root that
// a test fills with the files it needs, pictures registered by name, and the log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/mediators/GameOther.h"
#include "support/EngineTest.h"

namespace game::testing {

// Gives a test a private folder as the content root, so that loading by name finds what the test
// wrote or registered itself. SetUp saves the old root, installs the new one and starts collecting
// log lines. TearDown undoes this and empties the texture, skeleton and atlas caches, so a name
// reused by the next test is loaded afresh. A derived fixture must run this SetUp before it writes
// content, because the folder has no path until then.
class ShellTestContent : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::resetWarningsOnce();
        sink_ = engine::addLogSink(
            [this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
        // The process id keeps parallel test processes apart and the test name separates the tests
        // within one. The suite name is not part of the path, so tests of equal name rely on
        // TearDown having removed the folder.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("shell-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        previousRoot_ = engine::ContentResolver::getInstance().getContentRoot();
        engine::ContentResolver::getInstance().setContentRoot(folder_.string());
    }
    void TearDown() override {
        // The utility statics outlive a test; the next one starts with none shown.
        GameOther::arrowSprite = nullptr;
        GameOther::starVector.clear();
        GameOther::isLightCircleShow = false;
        // The sink's lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        engine::removeLogSink(sink_);
        engine::ContentResolver::getInstance().setContentRoot(previousRoot_);
        std::filesystem::remove_all(folder_);
        engine::TextureCache::getInstance().removeAllTextures();
        engine::SkeletonData::purgeCache();
        engine::Atlas::purgeCache();
        EngineTest::TearDown();
    }

    void writeContent(const std::string& name, const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file can be loaded straight afterwards.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // A picture of one colour, found by name as if it were a content file.
    engine::Texture* addPicture(const std::string& name, int width, int height,
                                engine::Color4B color = {255, 255, 255, 255}) {
        engine::Image* image = engine::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = image->pixelAt(x, y);
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = color.a;
            }
        return engine::TextureCache::getInstance().addImage(image, name);
    }

    int countLogged(const std::string& line) const {
        // Counts whole lines that are equal to the argument, whereas loggedContaining accepts a
        // match anywhere within a line.
        return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
    }
    bool loggedContaining(const std::string& part) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::vector<std::string> lines_;

private:
    int sink_ = 0;
    std::filesystem::path folder_;
    std::string previousRoot_;
};

}  // namespace game::testing
