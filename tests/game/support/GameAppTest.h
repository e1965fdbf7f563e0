// Fixture for game tests: the whole game launched headless on the greybox content, with
// the virtual clock, touches, keys and the host's records at hand.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "hosts/common/GameSession.h"

namespace game::testing {

// A fresh copy of the greybox content root without `file`, in a folder of its own for
// this case and process (`tag` names the case): cases, and whole test runs of other
// checkouts, run in parallel.
inline std::filesystem::path copyContentWithout(const std::string& file, const std::string& tag) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / (tag + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(MAKEOVER_CONTENT_DIR))
        if (entry.path().filename() != file)
            fs::copy_file(entry.path(), root / entry.path().filename());
    return root;
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override { startSession(MAKEOVER_CONTENT_DIR); }
    void TearDown() override { app_.reset(); }

    // The game on the content at `contentRoot`, its outputs in a folder of this test's own;
    // `callbacks` hear what the host shows.
    void startSession(const std::string& contentRoot, HostCallbacks callbacks = {}) {
        GameSessionOptions options;
        options.contentRoot = contentRoot;
        options.callbacks = std::move(callbacks);
        // One folder per test: ctest runs the cases in parallel processes.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        options.outDir =
            ::testing::TempDir() + "game-" + test->test_suite_name() + "-" + test->name();
        app_ = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(app_->contentFound());
    }

    GameSession& app() { return *app_; }

    // Launches and waits on the title until its start button has finished turning.
    void launchToTitle() {
        app().launch();
        app().advance(1.6f);
    }
    // The title layer of the running scene, or null.
    StartScene* title() {
        engine::Scene* scene = app().scene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* start = dynamic_cast<StartScene*>(child)) return start;
        return nullptr;
    }
    void waitForStartButton() {
        for (int i = 0; i < 60 * 30; ++i) {
            engine::Node* top = title() ? title()->getButtonTop() : nullptr;
            if (top && top->getNumberOfRunningActions() == 0) return;
            app().frame();
        }
        FAIL() << "the start button never appeared";
    }
    // From launch to a built street. The opening story covers the street and takes its
    // touches, and a visiting princess keeps the street from reacting while she comes;
    // tests that are not about them start with the story seen and no visit drawn (the
    // street takes the build for a return from a mission, which draws none).
    void launchToStreet(bool withStory = false, bool withVisit = false) {
        launchToTitle();
        waitForStartButton();
        if (!withStory) GameOther::isplayChahua = false;
        if (!withVisit) GameOther::isMession = true;
        app().tap(startButtonCentre());
        app().advance(0.7f);
        ASSERT_NE(GameScene::gameScene, nullptr);
    }
    engine::Vec2 startButtonCentre() {
        engine::Node* top = title() ? title()->getButtonTop() : nullptr;
        return top ? top->convertToWorldSpace(top->getAnchorPointInPoints()) : engine::Vec2{};
    }
    // Switches rooms the way every caller does and lets the switch finish.
    void switchTo(houseType house) {
        GameScene::setLoading(GameScene::gameScene, house, 0.f);
        app().advance(0.3f);
    }

    std::unique_ptr<GameSession> app_;
};

}  // namespace game::testing
