/*
 * Drives the host's photo, mail, alert, banner and multi-touch services as the game reaches them,
 * by giving HostBridge a class, a method and a signature, and checks the files and callbacks that
 * come out. The fixture installs the services over three folders below a root of its own and
 * gathers their reports in failures, alerts and banner. A typical case asks for a photo path,
 * writes a picture there, calls save and mail, and compares filesWritten() with the disk. The
 * failure cases damage the photo or the folders between those steps. The bridge is a singleton, so
 * it is destroyed around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "game/app/HostClasses.h"
#include "hosts/common/HostServices.h"
#include "tests/engine/support/FileSizeLimit.h"

namespace fs = std::filesystem;
using engine::HostBridge;

namespace {

class HostServicesTest : public ::testing::Test {
public:  // the table cases below set the folders up through the fixture
    void SetUp() override {
        // Handlers registered by an earlier test in the same process must not answer this one's
        // calls.
        HostBridge::destroyInstance();
        // One folder per test: ctest runs the cases in parallel processes.
        root = fs::path(::testing::TempDir()) /
               (std::string("host-services-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is not made again here; a test that needs it before any photo is taken
        // creates it itself.
        fs::remove_all(root);
        // Folders and callbacks are matched by position: alert first, banner second, the failure
        // report fifth, and the null slots are not listened to.
        services.install(
            {(root / "Pictures").string(), (root / "Album").string(), (root / "Outbox").string()},
            {[this] { ++alerts; }, [this](bool v) { banner = v; }, nullptr, nullptr,
             [this](const std::string& by, const std::string& reason) {
                 // Joined as "savePrintScreen: cannot write...", the form the full-disk test
                 // searches for.
                 failures.push_back(by + ": " + reason);
             },
             nullptr, nullptr});
    }
    void TearDown() override {
        // Runs while services and the fields its callbacks write to still exist, since members are
        // destroyed only after TearDown.
        HostBridge::destroyInstance();
        engine::AutoreleasePool::current().drain();
    }

    // Each call hands out a new path, so a test must keep the one it got. No value becomes an
    // empty string here; a test that cares about the difference asks the bridge directly.
    std::string photoPath() {
        return HostBridge::getInstance()
            .callString(hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;")
            .value_or("");
    }
    void call(const char* method) {
        HostBridge::getInstance().callVoid(hostclasses::kHelper, method, "()V");
    }

    // A real photo, as the game writes it.
    std::string takePhoto() {
        std::string path = photoPath();
        engine::RefPtr<engine::Image> picture(engine::Image::create(8, 8));
        // EXPECT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(picture && picture->saveToFile(path));
        return path;
    }
    // Every file below `folder`, links included.
    std::vector<fs::path> filesIn(const fs::path& folder) {
        // A link is judged as itself, not by its target, so a looping link counts as one entry. A
        // folder that doesn't exist sets ec and gives an empty list.
        std::vector<fs::path> found;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (!fs::is_directory(it->symlink_status())) found.push_back(it->path());
        return found;
    }

    fs::path root;
    HostServices services;
    std::vector<std::string> failures;
    int alerts = 0;
    bool banner = false;
};

TEST_F(HostServicesTest, SaveCopiesTheLatestPhotoIntoTheAlbumAndMailWritesADraft) {
    std::string path = takePhoto();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), root / "Pictures");
    call("savePrintScreen");
    call("sendEmailPrintScreen");
    ASSERT_EQ(services.filesWritten().size(), 2u);
    EXPECT_EQ(fs::path(services.filesWritten()[0]).parent_path(), root / "Album");
    std::ifstream mail(services.filesWritten()[1]);
    std::string text((std::istreambuf_iterator<char>(mail)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Content-Type: image/png"), std::string::npos);
    EXPECT_NE(text.find("iVBORw0KGgo"), std::string::npos) << "base64 of the PNG signature";
    EXPECT_TRUE(failures.empty());
}

// Whatever goes wrong, nothing half-written is kept and the failure is reported, never a save.
TEST_F(HostServicesTest, AFailedSaveOrMailKeepsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(HostServicesTest&)> breakIt;
    };
    const Case cases[] = {
        {"truncated photo",
         [](HostServicesTest& t) {
             std::string path = t.takePhoto();
             // The path still exists but holds only half a picture, so checking for the file alone
             // would not catch it.
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"album and outbox are looping links",
         [](HostServicesTest& t) {
             t.takePhoto();
             fs::create_directory_symlink(t.root / "Album", t.root / "Album");
             fs::create_directory_symlink(t.root / "Outbox", t.root / "Outbox");
         }},
        {"album and outbox are files",
         [](HostServicesTest& t) {
             t.takePhoto();
             std::ofstream(t.root / "Album") << "x";
             std::ofstream(t.root / "Outbox") << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        failures.clear();
        c.breakIt(*this);
        // Counted after the damage, so the photo and the links or files that breakIt made are
        // already included.
        const size_t before = filesIn(root).size();
        call("savePrintScreen");
        call("sendEmailPrintScreen");
        EXPECT_TRUE(services.filesWritten().empty());
        EXPECT_EQ(failures.size(), 2u);
        EXPECT_EQ(filesIn(root).size(), before) << "nothing new, nothing partial";
    }
}

TEST_F(HostServicesTest, AFullDiskIsAFailureNotASave) {
    takePhoto();
    {
        // The photo is taken before this block, so only the copy and the draft meet the limit.
        engine::testing::FileSizeLimit limit(64);  // the photo itself is larger
        call("savePrintScreen");
        call("sendEmailPrintScreen");
    }
    EXPECT_TRUE(services.filesWritten().empty());
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("savePrintScreen: cannot write"), std::string::npos) << failures[0];
    EXPECT_TRUE(filesIn(root / "Album").empty());
    EXPECT_TRUE(filesIn(root / "Outbox").empty());
}

TEST_F(HostServicesTest, AnUnreadablePicturesFolderGivesNoPath) {
    // The link below needs an existing parent folder.
    fs::create_directories(root);
    fs::create_directory_symlink(root / "Pictures", root / "Pictures");
    EXPECT_FALSE(HostBridge::getInstance()
                     .callString(hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;")
                     .has_value());
    EXPECT_TRUE(services.photoPaths().empty());
}

TEST_F(HostServicesTest, SavingWithoutAWrittenPhotoWritesNothing) {
    call("savePrintScreen");
    // The first save had no path at all; the second has a path with no file behind it.
    photoPath();  // handed out, never written by the game
    call("savePrintScreen");
    EXPECT_TRUE(services.filesWritten().empty());
}

TEST_F(HostServicesTest, EachPhotoGetsItsOwnPath) {
    std::string first = takePhoto();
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
    // Drops the multi-touch setting together with the singleton, so later tests in this process
    // don't inherit it.
    engine::Director::destroyInstance();
}

}  // namespace
