/*
 * Checks the tests that a random play run applies to the game: the room host's children, the form
 * of each event line, and the meaning of each log line. The first two return an empty text when
 * all is well and a description of the problem otherwise. The third sorts a message by its text
 * alone into broken, not built yet, or fine.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "hosts/script/MonkeyChecks.h"

namespace script {
namespace {

// Stands in for the room host: the check knows it by its class name.
class GameScene : public engine::Node {};

TEST(MonkeyChecks, HostNeedsExactlyOneChildUnderEachTag) {
    engine::RefPtr<engine::Node> scene(engine::Node::create());
    auto* host = new GameScene;
    scene->addChild(host);
    // The scene holds its own reference after addChild, so dropping the one from new leaves the
    // scene as the only owner.
    host->release();
    // One child under each of the five tags 1110 to 1114 is the accepted state that the next steps
    // disturb.
    for (int tag = 1110; tag <= 1114; ++tag) host->addChild(engine::Node::create(), 0, tag);
    EXPECT_EQ(checkHostTags(scene.get()), "");

    host->addChild(engine::Node::create(), 0, 1111);  // a room built twice
    host->removeChildByTag(1113);                     // a menu that went missing
    // Both problems are reported in one message, in tag order, and the three correct tags are left
    // out.
    EXPECT_EQ(checkHostTags(scene.get()),
              "the room host has 2 children with tag 1111, 0 children with tag 1113");
    // The created nodes are also held by the autorelease pool. No frame loop runs here to empty
    // it, so the test does.
    engine::AutoreleasePool::current().drain();
}

TEST(MonkeyChecks, EventLinesMustBeWellFormed) {
    using J = nlohmann::ordered_json;
    // The ordered JSON type keeps the keys as written. The plain type sorts them, which would put
    // "frame" before "time" and fail the check on how a line starts.
    J good = {{"time", 0.5}, {"frame", 30u}, {"kind", "host"}, {"method", "showAdmobJNI"}};
    EXPECT_EQ(checkEventLine(good, 30), "");
    J pause = {{"time", 0.5}, {"frame", 30u}, {"kind", "music"}, {"call", "pause"}};
    EXPECT_EQ(checkEventLine(pause, 30), "");  // a pause names no file

    const struct {
        J line;
        const char* problem;
    } kBad[] = {
        {good, "another frame"},
        {{{"frame", 30u}, {"time", 0.5}, {"kind", "host"}, {"method", "m"}}, "does not start"},
        {{{"time", 0.5}, {"frame", 30u}, {"kind", "weather"}}, "unknown kind"},
        {{{"time", 0.5}, {"frame", 30u}, {"kind", "log"}, {"level", "info"}}, "without its text"},
        {{{"time", 0.5}, {"frame", 30u}, {"kind", "log"}, {"text", "bad \xff"}}, "not UTF-8"},
    };
    for (size_t i = 0; i < std::size(kBad); ++i) {
        // The first entry is a good line whose only fault is the frame it is compared with, 31
        // instead of 30. The others use the matching frame, so the problem must come from the line
        // itself.
        const uint64_t frame = i == 0 ? 31 : 30;
        EXPECT_NE(checkEventLine(kBad[i].line, frame).find(kBad[i].problem), std::string::npos)
            << i << ": " << checkEventLine(kBad[i].line, frame);
    }
}

TEST(MonkeyChecks, TellsBrokenSeamsFromTheHostsAndThePlayersDoing) {
    // Similar words can mean different things: a room that "could not be built" is broken, while a
    // menu step skipped because its room "is not built" is NotBuilt. Missing audio devices and a
    // full disk belong to the machine and count as fine.
    const struct {
        const char* text;
        LogVerdict verdict;
    } kCases[] = {
        {"IMAGE: missing picture 'anniu1.png'", LogVerdict::BrokenSeam},
        {"UI: scene dressup_ui.csb: missing or unreadable", LogVerdict::BrokenSeam},
        {"ANIMATION: no animation named 'shifa'", LogVerdict::BrokenSeam},
        {"GAME: room MaskMediator could not be built; tag 1111 stays empty",
         LogVerdict::BrokenSeam},
        {"CARRIAGE: mache61.csb has no mount guadian3", LogVerdict::BrokenSeam},
        {"MENU: menu: the room for MakeBag::saveBagInfo is not built; step skipped",
         LogVerdict::NotBuilt},
        {"AUDIO: no audio device (none); sound stays silent", LogVerdict::Fine},
        {"PHOTO: photo: a photo layer is already open; no second one is made", LogVerdict::Fine},
        {"HOST: save: cannot write out/Album/x.png: No space left on device", LogVerdict::Fine},
        {"banner:26", LogVerdict::Fine},
    };
    for (const auto& c : kCases) EXPECT_EQ(judgeLogLine(c.text), c.verdict) << c.text;
}

}  // namespace
}  // namespace script
