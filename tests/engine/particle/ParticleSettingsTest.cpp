// Particle files: the keys read, and what happens to missing, mistyped and broken ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/content/ContentResolver.h"
#include "engine/content/PropertyList.h"
#include "engine/particle/ParticleSettings.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Every key a file must have to be read without a complaint (gravity mode).
const char* kRequired = R"(
    <key>totalParticles</key><integer>40</integer>
    <key>duration</key><real>-1</real>
    <key>life</key><real>2</real>
    <key>angle</key><real>90</real>
    <key>startSize</key><real>12</real>
    <key>startColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>
    <key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>0</real></array>
    <key>texture</key><string>spark.png</string>
    <key>speed</key><real>30</real>
)";

std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>";
}

// Text that does not parse fails the test with the parser's message but does not stop it: the
// expectation is non-fatal, and the caller goes on with an empty value.
PlistValue parse(const std::string& xml) {
    std::string error;
    auto value = parsePropertyList(xml, &error);
    EXPECT_TRUE(value) << error;
    return value ? *value : PlistValue{};
}

}  // namespace

// Catches the log lines in lines_ while a test runs, so that tests can check both the settings
// read and what was said about them. The content root is switched only in tests that write files.
class ParticleSettingsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Some warnings are given only once until this reset; without it, a line already logged by
        // an earlier test would be missing here.
        resetWarningsOnce();
        // The lambda keeps a pointer to this fixture, so the sink must not outlive it; TearDown
        // removes it by the id stored here.
        sink_ = addLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        removeLogSink(sink_);
        // folder_ is set only once writeContent has run. Otherwise previousRoot_ is still empty,
        // and restoring it would replace the real root.
        if (!folder_.empty()) {
            ContentResolver::getInstance().setContentRoot(previousRoot_);
            std::filesystem::remove_all(folder_);
        }
        // The cache is shared by the whole process: a picture added as spark.png by one test would
        // still be found by the next.
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    ParticleSettings read(const std::string& dictBody, const std::string& name = "test.plist") {
        return readParticleSettings(parse(plist(dictBody)), name);
    }
    // Writes a content file into a fresh content root.
    void writeContent(const std::string& name, const std::string& text) {
        // An empty folder_ means that no root has been switched yet. Only the first call may store
        // previousRoot_, as a later one would save the temporary folder as the root to go back to.
        if (folder_.empty()) {
            // Process id and test name together keep test processes that run side by side out of
            // one another's folders.
            folder_ = std::filesystem::temp_directory_path() /
                      ("particle-test-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(folder_);
            previousRoot_ = ContentResolver::getInstance().getContentRoot();
            ContentResolver::getInstance().setContentRoot(folder_.string());
        }
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before anything reads it. Binary mode keeps the bytes as given on every platform.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    int sink_ = 0;
    std::vector<std::string> lines_;
    std::filesystem::path folder_;
    std::string previousRoot_;
};

// The read must also log nothing, so a key the reader did not recognise would show up as a warning
// as well as a wrong value.
TEST_F(ParticleSettingsTest, ReadsEveryKey) {
    ParticleSettings s = read(std::string(kRequired) + R"(
        <key>emissionRate</key><real>15</real>
        <key>lifeVariance</key><real>0.5</real>
        <key>angleVariance</key><real>30</real>
        <key>sourcePositionVariance</key><array><real>4</real><real>6</real></array>
        <key>startSizeVariance</key><real>2</real>
        <key>endSize</key><real>3</real>
        <key>endSizeVariance</key><real>1</real>
        <key>startColorVariance</key><array><real>0.1</real><real>0.2</real><real>0.3</real></array>
        <key>endColorVariance</key><array><real>0</real><real>0</real><real>0</real><real>0.5</real></array>
        <key>startSpin</key><real>10</real>
        <key>startSpinVariance</key><real>5</real>
        <key>endSpin</key><real>180</real>
        <key>endSpinVariance</key><real>20</real>
        <key>gravity</key><array><real>0</real><real>-50</real></array>
        <key>speedVariance</key><string>7.5</string>
        <key>radialAcceleration</key><real>-3</real>
        <key>radialAccelerationVariance</key><real>1</real>
        <key>tangentialAcceleration</key><real>8</real>
        <key>tangentialAccelerationVariance</key><real>2</real>
        <key>rotationIsDirection</key><true/>
        <key>startRadius</key><real>11</real>
        <key>startRadiusVariance</key><real>1</real>
        <key>endRadius</key><real>22</real>
        <key>endRadiusVariance</key><real>2</real>
        <key>rotatePerSecond</key><real>45</real>
        <key>rotatePerSecondVariance</key><real>9</real>
        <key>positionType</key><string>grouped</string>
        <key>blend</key><string>additive</string>
    )");
    EXPECT_EQ(s.totalParticles, 40);
    EXPECT_EQ(s.emissionRate, 15.f);
    EXPECT_EQ(s.duration, -1.f);
    EXPECT_EQ(s.life, 2.f);
    EXPECT_EQ(s.lifeVariance, 0.5f);
    EXPECT_EQ(s.angle, 90.f);
    EXPECT_EQ(s.angleVariance, 30.f);
    EXPECT_EQ(s.sourcePositionVariance, (Vec2{4.f, 6.f}));
    EXPECT_EQ(s.startSize, 12.f);
    EXPECT_EQ(s.startSizeVariance, 2.f);
    EXPECT_EQ(s.endSize, 3.f);
    EXPECT_EQ(s.endSizeVariance, 1.f);
    EXPECT_EQ(s.startColor.a, 1.f);
    EXPECT_FLOAT_EQ(s.startColorVariance.g, 0.2f);
    EXPECT_EQ(s.startColorVariance.a, 0.f);  // three numbers: no alpha variance
    EXPECT_EQ(s.endColor.a, 0.f);
    EXPECT_EQ(s.endColorVariance.a, 0.5f);
    EXPECT_EQ(s.startSpin, 10.f);
    EXPECT_EQ(s.startSpinVariance, 5.f);
    EXPECT_EQ(s.endSpin, 180.f);
    EXPECT_EQ(s.endSpinVariance, 20.f);
    // No emitterMode key is given, so gravity mode is the default. The radius keys checked further
    // down are still read in that mode, not skipped.
    EXPECT_EQ(s.emitterMode, ParticleEmitterMode::Gravity);
    EXPECT_EQ(s.gravity, (Vec2{0.f, -50.f}));
    EXPECT_EQ(s.speed, 30.f);
    EXPECT_EQ(s.speedVariance, 7.5f);  // numbers kept as strings count
    EXPECT_EQ(s.radialAcceleration, -3.f);
    EXPECT_EQ(s.radialAccelerationVariance, 1.f);
    EXPECT_EQ(s.tangentialAcceleration, 8.f);
    EXPECT_EQ(s.tangentialAccelerationVariance, 2.f);
    EXPECT_TRUE(s.rotationIsDirection);
    EXPECT_EQ(s.startRadius, 11.f);
    EXPECT_EQ(s.startRadiusVariance, 1.f);
    EXPECT_EQ(s.endRadius, 22.f);
    EXPECT_EQ(s.endRadiusVariance, 2.f);
    EXPECT_EQ(s.rotatePerSecond, 45.f);
    EXPECT_EQ(s.rotatePerSecondVariance, 9.f);
    EXPECT_EQ(s.positionType, ParticlePositionType::Grouped);
    EXPECT_EQ(s.blend, BlendMode::Additive);
    EXPECT_EQ(s.texture, "spark.png");
    // The message is built only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(ParticleSettingsTest, WithoutARateItKeepsItselfFull) {
    // A missing emissionRate is no fault. It is worked out as totalParticles divided by life, here
    // 40 / 2 = 20 a second, which replaces particles as fast as they die.
    ParticleSettings s = read(kRequired);
    EXPECT_EQ(s.emissionRate, 20.f);  // 40 particles living 2 s
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ParticleSettingsTest, MissingKeysKeepDefaultsAndLogOneLine) {
    ParticleSettings s = read("<key>life</key><real>3</real>", "sparse.plist");
    ParticleSettings defaults;
    EXPECT_EQ(s.life, 3.f);
    EXPECT_EQ(s.totalParticles, defaults.totalParticles);
    EXPECT_EQ(s.startSize, defaults.startSize);
    EXPECT_EQ(s.texture, "");
    ASSERT_EQ(lines_.size(), 1u);
    // Comparing the whole line also fixes the order in which the missing keys are named.
    EXPECT_EQ(lines_[0],
              "PARTICLE: 'sparse.plist': missing totalParticles, duration, angle, startSize, "
              "startColor, endColor, texture, speed; using the defaults");
    // Radius mode asks for its radius instead of a speed.
    lines_.clear();
    // kRequired still supplies a speed, so the only gap is startRadius. The semicolon in the text
    // searched for shows that no other key follows it in the list.
    read(std::string(kRequired) + "<key>emitterMode</key><string>radius</string>", "ring.plist");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("missing startRadius;"), std::string::npos) << lines_[0];
    // The same file read again does not repeat itself.
    read("<key>life</key><real>3</real>", "sparse.plist");
    // The one line is still that of ring.plist: sparse.plist has had its warning in this test, and
    // resetWarningsOnce has not run since.
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(ParticleSettingsTest, MistypedKeysKeepDefaultsAndLogOneLine) {
    const ParticleSettings d;
    struct Case {
        const char* entry;
        const char* named;  // what the log line must mention
        // For a totalParticles of 50000 this checks the cut to kMaxTotalParticles, not a default;
        // only the negative count falls back to the default.
        std::function<bool(const ParticleSettings&)> keptDefault;
    };
    // Arrays can fail in two ways. A wrong length drops the whole array, so startColor with two
    // numbers keeps green at 1 although the file says 0. A wrong element drops only itself, so
    // endColor with "red" in second place keeps the default green while the rest is read.
    const Case cases[] = {
        {"<key>life</key><string>long</string>", "'life' is not a number",
         [&](const auto& s) { return s.life == d.life; }},
        {"<key>life</key><real>-1</real>", "'life' is out of range",
         [&](const auto& s) { return s.life == d.life; }},
        {"<key>speed</key><true/>", "'speed' is not a number",
         [&](const auto& s) { return s.speed == d.speed; }},
        {"<key>angle</key><array/>", "'angle' is not a number",
         [&](const auto& s) { return s.angle == d.angle; }},
        {"<key>totalParticles</key><integer>-5</integer>", "'totalParticles' is out of range",
         [&](const auto& s) { return s.totalParticles == d.totalParticles; }},
        {"<key>startColor</key><array><real>1</real><real>0</real></array>",
         "'startColor' is not an array of 3 or 4 numbers",
         [&](const auto& s) { return s.startColor.r == 1.f && s.startColor.g == 1.f; }},
        {"<key>endColor</key><array><real>1</real><string>red</string><real>0</real></array>",
         "'endColor' holds something that is not a number",
         [&](const auto& s) { return s.endColor.g == d.endColor.g && s.endColor.a == 0.f; }},
        {"<key>gravity</key><array><real>1</real><real>2</real><real>3</real></array>",
         "'gravity' is not an array of 2 numbers",
         [&](const auto& s) { return s.gravity == d.gravity; }},
        {"<key>gravity</key><real>9.8</real>", "'gravity' is not an array of 2 numbers",
         [&](const auto& s) { return s.gravity == d.gravity; }},
        {"<key>positionType</key><string>sticky</string>", "'positionType' has an unknown value",
         [&](const auto& s) { return s.positionType == d.positionType; }},
        {"<key>emitterMode</key><integer>1</integer>", "'emitterMode' has an unknown value",
         [&](const auto& s) { return s.emitterMode == d.emitterMode; }},
        {"<key>blend</key><string>multiply</string>", "'blend' has an unknown value",
         [&](const auto& s) { return s.blend == d.blend; }},
        {"<key>texture</key><integer>3</integer>", "'texture' is not a string",
         [&](const auto& s) { return s.texture.empty(); }},
        {"<key>rotationIsDirection</key><string>maybe</string>",
         "'rotationIsDirection' is not a boolean",
         [&](const auto& s) { return s.rotationIsDirection == d.rotationIsDirection; }},
        {"<key>lifeVarience</key><real>1</real>", "unknown key 'lifeVarience' ignored",
         [&](const auto& s) { return s.lifeVariance == d.lifeVariance; }},
        {"<key>totalParticles</key><integer>50000</integer>",
         "'totalParticles' is above the limit of 10000",
         [&](const auto& s) { return s.totalParticles == ParticleSystem::kMaxTotalParticles; }},
    };
    for (const Case& c : cases) {
        lines_.clear();
        // The cases share the name bad.plist, so the record of warnings given is cleared to let
        // each case log its own line.
        resetWarningsOnce();
        // The entry replaces the required key of the same name, if there is one.
        std::string body = c.entry;
        // Cuts out the key's name. The opening tag has 5 characters, so for life the closing tag
        // is found at 9, and 9 - 5 = 4 characters are taken.
        std::string key = body.substr(5, body.find("</key>") - 5);
        // The other required keys are filled in so that no "missing" part joins the line, and the
        // fault under test is the only one in the file.
        for (const char* required : {"totalParticles", "duration", "life", "angle", "startSize",
                                     "startColor", "endColor", "texture", "speed"}) {
            if (key == required) continue;
            const std::string xml = kRequired;
            // Relies on kRequired holding one entry per line: the text from the key's tag to the
            // line's end is the key with its value. Splitting an entry over two lines would cut it
            // short here.
            size_t at = xml.find("<key>" + std::string(required) + "</key>");
            body += xml.substr(at, xml.find('\n', at) - at);
        }
        ParticleSettings s = read(body, "bad.plist");
        EXPECT_TRUE(c.keptDefault(s)) << c.entry;
        ASSERT_EQ(lines_.size(), 1u) << c.entry;
        EXPECT_NE(lines_[0].find(c.named), std::string::npos) << lines_[0];
        EXPECT_EQ(lines_[0].rfind("PARTICLE: 'bad.plist': ", 0), 0u) << lines_[0];
    }
}

TEST_F(ParticleSettingsTest, SeveralFaultsShareOneLine) {
    read("<key>life</key><string>x</string><key>speed</key><false/><key>colour</key><real>1</real>",
         "many.plist");
    ASSERT_EQ(lines_.size(), 1u);
    for (const char* part : {"missing totalParticles", "'life' is not a number",
                             "'speed' is not a number", "unknown key 'colour'"})
        EXPECT_NE(lines_[0].find(part), std::string::npos) << part << " in " << lines_[0];
}

TEST_F(ParticleSettingsTest, LoadsAFileWithItsTexture) {
    Image* white = Image::create(2, 2);
    // No picture file is written: the texture key in the particle file is met by this cached
    // image.
    TextureCache::getInstance().addImage(white, "spark.png");
    writeContent("sparks.plist", plist(kRequired));
    seedRandom(3);
    ParticleSystem* system = ParticleSystem::create("sparks.plist");
    ASSERT_NE(system, nullptr);
    scene()->addChild(system);
    EXPECT_EQ(system->getFileName(), "sparks.plist");
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_EQ(system->getPictureName(), "spark.png");
    EXPECT_TRUE(system->isActive());
    frames(30);
    EXPECT_EQ(system->getParticleCount(), 10);  // 20 a second for half a second
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ParticleSettingsTest, BrokenFilesGiveASilentSystem) {
    struct Case {
        const char* name;
        const char* text;  // null: no such file
        const char* line;
    };
    const Case cases[] = {
        {"absent.plist", nullptr,
         "PARTICLE: missing particle file 'absent.plist'; it emits nothing"},
        {"cut.plist", "<?xml version=\"1.0\"?><plist><dict><key>life</key><re",
         "PLIST: 'cut.plist': "},
        {"list.plist", "<plist><array><real>1</real></array></plist>",
         "PARTICLE: 'list.plist' is not a dictionary of particle keys; it emits nothing"},
        {"../outside.plist", nullptr, "CONTENT: refused '../outside.plist'"},
    };
    // Switches the content root to the fresh folder before the first case, which writes no file of
    // its own and would otherwise be looked up in the usual root.
    writeContent("placeholder.txt", "");
    for (const Case& c : cases) {
        lines_.clear();
        if (c.text) writeContent(c.name, c.text);
        ParticleSystem* system = ParticleSystem::create(c.name);
        ASSERT_NE(system, nullptr) << c.name;
        scene()->addChild(system);
        frames(10);
        EXPECT_EQ(system->getParticleCount(), 0) << c.name;
        // The game's steps on it work as they would with the content.
        system->resetSystem();
        frames(10);
        EXPECT_EQ(system->getParticleCount(), 0) << c.name;
        // Emitting nothing is not the same as being finished: the system counts as active until it
        // is stopped.
        EXPECT_TRUE(system->isActive()) << c.name;
        // With no particles left, one frame after the stop is enough for the system to leave the
        // scene. That also empties the scene for the next case, so system must not be used after
        // that frame.
        system->setAutoRemoveOnFinish(true);
        system->stopSystem();
        EXPECT_FALSE(system->isActive()) << c.name;
        frames(1);
        EXPECT_EQ(scene()->getChildrenCount(), 0u) << c.name;
        ASSERT_EQ(lines_.size(), 1u) << c.name;
        // Only the start is compared, so the table can leave out the parser's own words that
        // follow the name of cut.plist.
        EXPECT_EQ(lines_[0].rfind(c.line, 0), 0u) << lines_[0];
    }
}
