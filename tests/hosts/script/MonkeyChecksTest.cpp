/*
 * Tests the monkey's checks without running a game: node trees and event lines are built by hand
 * and passed straight to the check functions. checkHostTags and checkEventLine answer with the
 * problem in words, or an empty string when there is none. isBrokenSeam answers yes or no for one
 * event line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The scene holds its own reference after addChild, so the one from new is given back and the
    // host lives as long as the scene.
    host->release();
    for (int tag = 1110; tag <= 1114; ++tag) host->addChild(engine::Node::create(), 0, tag);
    EXPECT_EQ(checkHostTags(scene.get()), "");

    host->addChild(engine::Node::create(), 0, 1111);  // a room built twice
    host->removeChildByTag(1113);                     // a menu that went missing
    // Only the tags whose count is not one are named, in rising order; 1110, 1112 and 1114 still
    // have one child each.
    EXPECT_EQ(checkHostTags(scene.get()),
              "the room host has 2 children with tag 1111, 0 children with tag 1113");
    // Nodes from create() wait in the autorelease pool, and this plain test has no fixture, so it
    // empties the pool itself.
    engine::AutoreleasePool::current().drain();
}

TEST(MonkeyChecks, EventLinesMustBeWellFormed) {
    using J = nlohmann::ordered_json;
    // ordered_json keeps the keys as written, which matters because a line must start with time
    // and then frame; a bad case below swaps the two.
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
        // The first case is the good line checked against frame 31, so only the frame is wrong.
        // The others get their own frame, 30, and fail for what they contain.
        const uint64_t frame = i == 0 ? 31 : 30;
        EXPECT_NE(checkEventLine(kBad[i].line, frame).find(kBad[i].problem), std::string::npos)
            << i << ": " << checkEventLine(kBad[i].line, frame);
    }
}

TEST(MonkeyChecks, ABrokenSeamIsALogLineMarkedMissing) {
    using J = nlohmann::ordered_json;
    auto log = [](const char* text) {
        return J{{"time", 0.5}, {"frame", 30u}, {"kind", "log"}, {"text", text}};
    };
    J missing = log("IMAGE: missing picture 'anniu1.png'");
    // This mark is what turns an ordinary log line into a broken seam.
    missing["missing"] = true;
    EXPECT_TRUE(isBrokenSeam(missing));
    // The text alone decides nothing: the same words without the mark, and other warnings.
    EXPECT_FALSE(isBrokenSeam(log("IMAGE: missing picture 'anniu1.png'")));
    EXPECT_FALSE(isBrokenSeam(log("AUDIO: no audio device (none); sound stays silent")));
    // The mark counts on log lines only, so a host event that carries it is not a broken seam.
    J notLog = {{"time", 0.5}, {"frame", 30u}, {"kind", "host"}, {"missing", true}};
    EXPECT_FALSE(isBrokenSeam(notLog));
}

}  // namespace
}  // namespace script
