/*
 * Feeds reported host calls and file results straight into the script host's recorder, with no
 * engine or game running. Each test checks two outcomes: the events counted in the log, and the
 * state read through getters or a state dump.
 */
#include <gtest/gtest.h>

#include "engine/host/HostBridge.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/ScriptHostCalls.h"

namespace script {
namespace {

engine::HostCallEvent hostCall(const std::string& method, bool handled = true) {
    engine::HostCallEvent call;
    call.className = "org/makeover/app/MakeoverHelper";
    call.method = method;
    call.signature = "()V";
    call.handled = handled;
    return call;
}

TEST(ScriptHostCallsTest, EveryReportedCallIsAnEventAndAnsweredOnesChangeTheHostsState) {
    EventLog events;
    ScriptHostCalls host(events, "out");
    for (const char* method :
         {"showAdmobJNI", "showChartBoostJNI", "showMessage", "setPointSingle", "savePrintScreen"})
        host.observe(hostCall(method));
    // This call is not handled, so it raises the event count to 6 but leaves the interstitials at
    // 1.
    host.observe(hostCall("showAdmobInterstitialAdJNI", false));  // skipped: recorded, no effect
    EXPECT_EQ(events.countSinceMark("host"), 6u);
    EXPECT_EQ(events.countSinceMark("host", "showAdmobJNI"), 1u);
    EXPECT_TRUE(host.isBannerShown());
    EXPECT_FALSE(host.isMultiTouch());
    EXPECT_EQ(host.getAlerts(), 1);
    EXPECT_EQ(host.getInterstitials(), 1);

    nlohmann::json dump;
    host.addToStateDump(dump);
    // The request to save does not count as a photo; fileWritten does that once a file exists.
    EXPECT_EQ(dump["host.photosSaved"], 0) << "asked to save, but nothing was kept yet";
    EXPECT_EQ(dump["host.multiTouch"], false);
}

TEST(ScriptHostCallsTest, CallbacksIntoTheLibraryAreNotHostCalls) {
    EventLog events;
    ScriptHostCalls host(events, "out");
    engine::HostCallEvent callback = hostCall("bannerCallBack");
    callback.callback = true;
    host.observe(callback);
    EXPECT_EQ(events.countSinceMark("host"), 0u);
}

TEST(ScriptHostCallsTest, KeptPhotosAreFileEventsNamedUnderTheOutputFolder) {
    EventLog events;
    ScriptHostCalls host(events, "/tmp/run");
    // The output folder is cut from the front, so /tmp/run/Album/photo-1.png is logged as
    // Album/photo-1.png and scripts need not know where the run writes.
    host.fileWritten("/tmp/run/Album/photo-1.png", "savePrintScreen");
    EXPECT_EQ(events.countSinceMark("file", "Album/photo-1.png"), 1u);
    // A failure is logged under the method that asked, not under the file name.
    host.fileFailed("savePrintScreen", "cannot write /tmp/run/Album/photo-2.png");
    EXPECT_EQ(events.countSinceMark("failure", "savePrintScreen"), 1u);
    nlohmann::json dump;
    host.addToStateDump(dump);
    EXPECT_EQ(dump["host.photosSaved"], 1) << "saves that happened, not the failed one";
}

}  // namespace
}  // namespace script
