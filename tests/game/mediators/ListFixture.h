// Fixture for item-list tests: a running scene on the virtual clock with the greybox
// content, a finger that moves one frame per step, the log lines of the test, and a list
// of icons built from the list pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/ListIconMediator.h"
#include "game/mediators/ListMediator.h"
#include "ui/UiTestSupport.h"

class ListFixture : public engine::testing::UiTest {
protected:
    // The list's rectangle on screen: bottom-left corner and size.
    static constexpr engine::Vec2 kListOrigin{100.f, 200.f};
    static constexpr engine::Size kVerticalSize{200.f, 300.f};
    static constexpr engine::Size kHorizontalSize{300.f, 200.f};

    void SetUp() override {
        UiTest::SetUp();
        engine::resetWarningsOnce();
        auto& resolver = engine::ContentResolver::getInstance();
        previousRoot_ = resolver.getContentRoot();
        resolver.setContentRoot(MAKEOVER_CONTENT_DIR);
        GameOther::listSpriteFrameMap.clear();
        sink_ = engine::addLogSink(
            [this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        UiTest::TearDown();
        GameOther::listSpriteFrameMap.clear();
        engine::removeLogSink(sink_);
        engine::ContentResolver::getInstance().setContentRoot(previousRoot_);
    }

    // A template item sprite as a room's UI file would hold it.
    static engine::Sprite* item(const std::string& file, const std::string& name) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        sprite->setName(name);
        return sprite;
    }

    // Puts a list of these icons (each already retained by its builder) on the screen.
    ListMediator* showList(const std::vector<ListIconMediator*>& icons, bool vertical,
                           bool clickFlag = false) {
        ListMediator* list = ListMediator::create();
        list->setListView(icons, vertical, vertical ? kVerticalSize : kHorizontalSize, clickFlag);
        list->setPosition(kListOrigin);
        scene()->addChild(list);
        return list;
    }

    // The world centre of the cell that shows index idx (it must be live).
    static engine::Vec2 cellCentre(ListMediator* list, int idx) {
        engine::TableViewCell* cell = list->getTableView()->cellAtIndex(idx);
        EXPECT_NE(cell, nullptr) << "cell " << idx << " is not shown";
        if (!cell) return {};
        const engine::Size& size = cell->getContentSize();
        return cell->convertToWorldSpace(engine::Vec2{size.width * 0.5f, size.height * 0.5f});
    }

    bool logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

    std::vector<std::string> log_;

private:
    std::string previousRoot_;
    int sink_ = 0;
};
