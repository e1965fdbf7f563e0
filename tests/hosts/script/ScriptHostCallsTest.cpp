#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/ScriptHostCalls.h"

namespace script {
namespace {

class ScriptHostCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        out_ = std::filesystem::temp_directory_path() /
               (std::string("makeover-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(out_);
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        std::filesystem::remove_all(out_);
        engine::setLogToStderr(true);
    }
    std::filesystem::path out_;
    EventLog events_;
};

TEST_F(ScriptHostCallsTest, EveryCallIsRecordedAndChangesTheHostsState) {
    ScriptHostCalls host(events_, out_.string());
    for (const std::string& method : ScriptHostCalls::methods())
        EXPECT_TRUE(host.call("helper", method, "()V")) << method;
    EXPECT_EQ(events_.countSinceMark("host"), ScriptHostCalls::methods().size());
    EXPECT_EQ(events_.countSinceMark("host", "showAdmobJNI"), 1u);
    EXPECT_FALSE(host.isBannerShown());  // hidden again after showing
    EXPECT_FALSE(host.isMultiTouch());   // single again after multi
    EXPECT_EQ(host.getAlerts(), 1);
    EXPECT_EQ(host.getInterstitials(), 2);

    host.call("activity", "setPointMuti", "()V");
    nlohmann::json dump;
    host.addToStateDump(dump);
    EXPECT_EQ(dump["host.multiTouch"], true);
}

TEST_F(ScriptHostCallsTest, PhotoPathIsUnderTheOutputFolderAndSavesReportTheFile) {
    ScriptHostCalls host(events_, out_.string());
    std::optional<std::string> path = host.call("helper", "getSDPictures", "()Ljava/lang/String;");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (out_ / "photos/photo.png").string());
    EXPECT_TRUE(std::filesystem::is_directory(out_ / "photos"));

    host.call("helper", "savePrintScreen", "()V");  // nothing written yet: no file event
    EXPECT_EQ(events_.countSinceMark("file"), 0u);
    std::ofstream(*path) << "png";
    host.call("helper", "sendEmailPrintScreen", "()V");
    EXPECT_EQ(events_.countSinceMark("file", "photos/photo.png"), 1u);
}

TEST_F(ScriptHostCallsTest, UnknownMethodIsSkippedWithAWarning) {
    std::string logged;
    int sink =
        engine::addLogSink([&](engine::LogLevel, const std::string& line) { logged += line; });
    ScriptHostCalls host(events_, out_.string());
    EXPECT_FALSE(host.call("helper", "launchRocket", "()V"));
    engine::removeLogSink(sink);
    EXPECT_NE(logged.find("launchRocket"), std::string::npos);
    EXPECT_EQ(events_.countSinceMark("host"), 0u);
}

}  // namespace
}  // namespace script
