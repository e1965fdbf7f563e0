#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/HostClasses.h"
#include "hosts/common/HostServices.h"

namespace fs = std::filesystem;
using engine::HostBridge;

namespace {

class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostBridge::destroyInstance();
        // One folder per test: ctest runs the cases in parallel processes.
        root = fs::path(::testing::TempDir()) /
               (std::string("host-services-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        services.install(
            {(root / "Pictures").string(), (root / "Album").string(), (root / "Outbox").string()},
            {[this] { ++alerts; }, [this](bool v) { banner = v; }, nullptr, nullptr,
             [this](const std::string& by, const std::string& why) {
                 failures.push_back(by + ": " + why);
             }});
    }
    void TearDown() override { HostBridge::destroyInstance(); }

    std::string photoPath() {
        return HostBridge::getInstance()
            .callString(hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;")
            .value_or("");
    }
    void call(const char* method) {
        HostBridge::getInstance().callVoid(hostclasses::kHelper, method, "()V");
    }

    fs::path root;
    HostServices services;
    int alerts = 0;
    bool banner = false;
    std::vector<std::string> failures;
};

TEST_F(HostServicesTest, SaveCopiesTheLatestPhotoIntoTheAlbumAndMailWritesADraft) {
    std::string path = photoPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), root / "Pictures");
    std::ofstream(path, std::ios::binary) << "PNGDATA";
    call("savePrintScreen");
    call("sendEmailPrintScreen");
    ASSERT_EQ(services.filesWritten().size(), 2u);
    EXPECT_EQ(fs::path(services.filesWritten()[0]).parent_path(), root / "Album");
    std::ifstream mail(services.filesWritten()[1]);
    std::string text((std::istreambuf_iterator<char>(mail)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Content-Type: image/png"), std::string::npos);
    EXPECT_NE(text.find("UE5HREFUQQ=="), std::string::npos) << "base64 of the photo";
}

TEST_F(HostServicesTest, SavingWithoutAWrittenPhotoWritesNothingAndSaysSo) {
    call("savePrintScreen");
    photoPath();  // handed out, never written by the game
    call("savePrintScreen");
    call("sendEmailPrintScreen");
    EXPECT_TRUE(services.filesWritten().empty());
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0], "savePrintScreen: no photo was written to save");
    EXPECT_EQ(failures[2], "sendEmailPrintScreen: no photo was written to attach");
}

TEST_F(HostServicesTest, AnUnwritableFolderIsAFailureThatLeavesNothingBehind) {
    std::string photo = photoPath();
    std::ofstream(photo, std::ios::binary) << "PNGDATA";
    // Tests may run as root, which ignores permissions: a folder stands where the
    // album's file would be written, and a file where the outbox folder should be.
    fs::create_directories(root / "Album" / (fs::path(photo).stem().string() + "-1.png.part"));
    std::ofstream(root / "Outbox") << "not a folder";
    call("savePrintScreen");
    call("sendEmailPrintScreen");
    EXPECT_TRUE(services.filesWritten().empty());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].rfind("savePrintScreen: cannot write", 0), 0u) << failures[0];
    EXPECT_EQ(failures[1].rfind("sendEmailPrintScreen: cannot create", 0), 0u) << failures[1];
    // Only the obstacle is there: no photo, whole or partial.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Album"), fs::directory_iterator()), 1);
}

TEST_F(HostServicesTest, EachPhotoGetsItsOwnPath) {
    std::string first = photoPath();
    std::ofstream(first) << "x";
    EXPECT_NE(photoPath(), first);
}

TEST_F(HostServicesTest, AlertBannerAndMultiTouchReachTheHost) {
    call("showMessage");
    call("showAdmobJNI");
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(banner);
    call("hideAdmobJNI");
    EXPECT_FALSE(banner);
    HostBridge::getInstance().callVoid(hostclasses::kActivity, "setPointSingle", "()V");
    EXPECT_FALSE(engine::Director::getInstance().getEventDispatcher().isMultipleTouchEnabled());
    HostBridge::getInstance().callVoid(hostclasses::kActivity, "setPointMuti", "()V");
    EXPECT_TRUE(engine::Director::getInstance().getEventDispatcher().isMultipleTouchEnabled());
    engine::Director::destroyInstance();
}

}  // namespace
