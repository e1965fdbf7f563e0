/*
 * Exercises both directions of HostBridge: calls from the engine to registered host methods, and
 * callbacks posted by the host to the engine. A call is matched by class, method and signature and
 * runs at once, while a callback waits for the Director's next tick. The fixture records every
 * HostCallEvent and log line, so the tests can check what was reported besides what ran. Bridge
 * and Director are singletons, so each test starts with a fresh bridge.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::kFrame;

constexpr const char* kHelper = "HostHelper";

// A fresh bridge per test, its events and the log lines kept.
class HostBridgeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drops handlers, callbacks and listeners from an earlier test, so the next getInstance()
        // starts empty.
        HostBridge::destroyInstance();
        resetWarningsOnce();
        logSink_ =
            addLogSink([this](LogLevel, const std::string& line) { logLines_.push_back(line); });
        // The listener captures this fixture, so the bridge must be destroyed in TearDown before
        // the fixture goes away.
        bridge().addListener([this](const HostCallEvent& e) { events_.push_back(e); });
    }
    void TearDown() override {
        removeLogSink(logSink_);
        HostBridge::destroyInstance();
        EngineTest::TearDown();
    }
    static HostBridge& bridge() { return HostBridge::getInstance(); }

    int logSink_ = 0;
    std::vector<std::string> logLines_;
    std::vector<HostCallEvent> events_;
};

TEST_F(HostBridgeTest, UnregisteredCallIsSkippedLoggedOnceAndReported) {
    EXPECT_FALSE(bridge().callVoid(kHelper, "showAdmobJNI", "()V"));
    // An empty optional tells a call that gave no string from one that returned an empty string.
    EXPECT_FALSE(bridge().callString(kHelper, "getSDPictures", "()Ljava/lang/String;").has_value());
    EXPECT_FALSE(bridge().callVoid(kHelper, "showAdmobJNI", "()V"));
    // Three calls give two lines, because the repeated showAdmobJNI is not logged again. The
    // events below still count all three.
    ASSERT_EQ(logLines_.size(), 2u);
    EXPECT_EQ(logLines_[0], "HOST: host call HostHelper.showAdmobJNI ()V not registered; skipped");
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0].className, kHelper);
    EXPECT_EQ(events_[0].method, "showAdmobJNI");
    EXPECT_EQ(events_[0].signature, "()V");
    EXPECT_FALSE(events_[0].handled);
    EXPECT_FALSE(events_[0].callback);
}

TEST_F(HostBridgeTest, HandlersGetTheArgumentsAndReturnTheirResult) {
    std::vector<HostValue> seen;
    bridge().registerMethod(kHelper, "showMessage", "(ILjava/lang/String;Z)V",
                            [&](const auto& args) {
                                seen = args;
                                return HostValue{};
                            });
    bridge().registerMethod(kHelper, "getSDPictures", "()Ljava/lang/String;", [](const auto&) {
        return HostValue{std::string("/photos/shot1.png")};
    });

    EXPECT_TRUE(bridge().callVoid(kHelper, "showMessage", "(ILjava/lang/String;Z)V",
                                  {7, std::string("hi"), true}));
    // Order and types must survive the trip: int, string, boolean.
    EXPECT_EQ(seen, (std::vector<HostValue>{7, std::string("hi"), true}));
    EXPECT_EQ(bridge().callString(kHelper, "getSDPictures", "()Ljava/lang/String;"),
              "/photos/shot1.png");
    // The same method under another signature or class is a different method.
    EXPECT_FALSE(bridge().callVoid(kHelper, "getSDPictures", "()V"));
    EXPECT_FALSE(bridge().callVoid("OtherClass", "showMessage", "(ILjava/lang/String;Z)V",
                                   {7, std::string("hi"), true}));

    // The two handled and two unhandled calls are reported alike, in call order. Registering a
    // method adds no event.
    ASSERT_EQ(events_.size(), 4u);
    EXPECT_TRUE(events_[0].handled);
    EXPECT_EQ(events_[0].args.size(), 3u);
    EXPECT_EQ(events_[1].result, HostValue{std::string("/photos/shot1.png")});
    EXPECT_FALSE(events_[2].handled);
}

TEST_F(HostBridgeTest, ArgumentsThatDoNotFitTheSignatureAreRefused) {
    // Counts handler runs, so the test sees that a refused call never reached the handler.
    int ran = 0;
    bridge().registerMethod(kHelper, "m", "(IZ)V", [&](const auto&) {
        ++ran;
        return HostValue{};
    });
    // The signature is passed with the arguments, so a case can have a bad signature, a bad
    // argument list or both.
    struct Case {
        const char* signature;
        std::vector<HostValue> args;
    };
    const Case cases[] = {
        {"(IZ)V", {}},                          // too few
        {"(IZ)V", {1, true, 2}},                // too many
        {"(IZ)V", {true, 1}},                   // swapped types
        {"(IZ)V", {std::string("1"), true}},    // string for an int
        {"(IZ", {1, true}},                     // malformed
        {"(IQ)V", {1, true}},                   // unknown type code
        {"(IZ)Ljava/lang/Object;", {1, true}},  // only strings are objects here
    };
    for (const Case& c : cases)
        EXPECT_FALSE(bridge().call(kHelper, "m", c.signature, c.args)) << c.signature;
    EXPECT_EQ(ran, 0);
    // The same handler accepts a matching call, so the refusals above were not caused by a failed
    // registration.
    EXPECT_TRUE(bridge().call(kHelper, "m", "(IZ)V", {1, false}));
    EXPECT_EQ(ran, 1);
    // Registering a malformed signature is refused too.
    bridge().registerMethod(kHelper, "n", "V", [](const auto&) { return HostValue{}; });
    EXPECT_FALSE(bridge().isRegistered(kHelper, "n", "V"));
}

TEST_F(HostBridgeTest, SignatureParsing) {
    std::vector<char> codes;
    char result = 0;
    ASSERT_TRUE(
        HostBridge::parseSignature("(ZIFDLjava/lang/String;)Ljava/lang/String;", &codes, &result));
    // Each primitive keeps its JNI letter and the whole string type shrinks to S, so five
    // arguments give five codes.
    EXPECT_EQ(std::string(codes.begin(), codes.end()), "ZIFDS");
    EXPECT_EQ(result, 'S');
    // Among these are a missing result, two results, void as an argument and a class name without
    // its closing semicolon.
    for (const char* bad : {"", "()", "()VV", "V()", "(V)V", "(Ljava/lang/String)V", ")V("})
        EXPECT_FALSE(HostBridge::parseSignature(bad)) << bad;
}

TEST_F(HostBridgeTest, CallbackRunsOnlyAtTheNextTick) {
    int ran = 0;
    bridge().registerCallback("bannerCallBack", [&] { ++ran; });
    HostBridge::postCallback("bannerCallBack");
    EXPECT_EQ(ran, 0);
    // Posting reports nothing either; the event comes when the callback is run.
    EXPECT_TRUE(events_.empty());
    frames(1);
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_TRUE(events_[0].callback);
    EXPECT_TRUE(events_[0].handled);
    EXPECT_EQ(events_[0].method, "bannerCallBack");
    // Two more ticks must not repeat it, since one post means one run.
    frames(2);
    EXPECT_EQ(ran, 1);
}

TEST_F(HostBridgeTest, CallbackPostedFromAnotherThreadRunsOnTheEngineThread) {
    std::thread::id ranOn;
    bridge().registerCallback("bannerCallBack", [&] { ranOn = std::this_thread::get_id(); });
    std::thread host([] { HostBridge::postCallback("bannerCallBack"); });
    // Joining before the tick makes sure the post has happened and that ranOn is not accessed by
    // two threads at once.
    host.join();
    // A default-constructed id stands for no thread, so the callback has not run yet.
    EXPECT_EQ(ranOn, std::thread::id());
    frames(1);
    // The test's own thread drives the ticks, so it counts as the engine thread here.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HostBridgeTest, UnknownCallbackIsSkippedAndLogged) {
    HostBridge::postCallback("nobody");
    frames(1);
    // A callback without a handler still produces an event, marked as not handled.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_FALSE(events_[0].handled);
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(logLines_[0], "HOST: host callback nobody not registered; skipped");
}

TEST_F(HostBridgeTest, CallbackIsLookedUpWhenItRunsAndDroppedWithoutADirector) {
    int ran = 0;
    HostBridge::postCallback("bannerCallBack");
    // This works because the post keeps the name and the handler is looked up at the tick.
    bridge().registerCallback("bannerCallBack", [&] { ++ran; });  // after the post, before the tick
    frames(1);
    EXPECT_EQ(ran, 1);

    // With no Director there is no tick to wait for, so the next post must be dropped with a log
    // line, not kept.
    Director::destroyInstance();
    HostBridge::postCallback("bannerCallBack");
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(logLines_[0],
              "HOST: host callback bannerCallBack dropped: the engine is not running");
    // getInstance() creates a new Director. Its first tick must not run the dropped callback, so
    // ran stays at 1.
    Director::getInstance().tick(kFrame);
    EXPECT_EQ(ran, 1);
}

TEST_F(HostBridgeTest, StringCallWhoseHandlerGivesNoStringIsEmpty) {
    // The signature promises a string, but the handler returns an empty HostValue.
    bridge().registerMethod(kHelper, "getSDPictures", "()Ljava/lang/String;",
                            [](const auto&) { return HostValue{}; });
    EXPECT_FALSE(bridge().callString(kHelper, "getSDPictures", "()Ljava/lang/String;").has_value());
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(logLines_[0], "HOST: host call HostHelper.getSDPictures gave no string");
    ASSERT_EQ(events_.size(), 1u);
    // Handled means that a handler was found and ran, even though its result could not be used.
    EXPECT_TRUE(events_[0].handled);
}

}  // namespace
}  // namespace engine
