/*
 * Checks how SkeletonData turns JSON text into bones, slots, skins and animations, and how it
 * answers faulty text. Structural faults, such as broken JSON or a bad bone list, give null, while
 * a fault inside one slot, attachment or timeline costs only that item. Either way one load writes
 * a single warning line, which LogCapture counts. Most faulty texts are made by armWith, which
 * changes one spot in the shared arm skeleton, so that everything else in the text stays valid.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonData.h"

using namespace engine;
using engine::testing::kArmSkeleton;
using engine::testing::LogCapture;

namespace {

class SkeletonDataTest : public ::testing::Test {
protected:
    void SetUp() override { setLogToStderr(false); }
    // Data objects are held as raw pointers in these tests, so draining the pool here is what
    // releases them between tests.
    void TearDown() override {
        AutoreleasePool::current().drain();
        setLogToStderr(true);
    }
};

// Replaces the first occurrence of `from` in the test skeleton.
std::string armWith(const std::string& from, const std::string& to) {
    std::string text = kArmSkeleton;
    const size_t at = text.find(from);
    // If the pattern is not in the skeleton text, the test fails here instead of quietly going on
    // with an unchanged skeleton.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(SkeletonDataTest, ReadsBonesParentsFirstWithDefaults) {
    LogCapture log;
    SkeletonData* data = SkeletonData::createFromText(kArmSkeleton, nullptr, 1.f, "arm.json");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(data->getBones().size(), 3u);
    // The text lists lower before upper and root, so this holds only if loading reorders the
    // bones. With parents first, a single pass in index order can work out world transforms.
    for (const BoneData& bone : data->getBones()) EXPECT_LT(bone.parent, bone.index) << bone.name;
    const BoneData& lower = data->getBones()[data->findBoneIndex("lower")];
    EXPECT_EQ(data->getBones()[lower.parent].name, "upper");
    EXPECT_FLOAT_EQ(lower.x, 20.f);
    EXPECT_FLOAT_EQ(lower.y, 0.f);
    // An absent scale has to become 1, not 0, or the bone and its children would shrink to
    // nothing.
    EXPECT_FLOAT_EQ(lower.scaleX, 1.f);
    EXPECT_FLOAT_EQ(lower.rotation, 0.f);

    const SlotData& hand = data->getSlots()[data->findSlotIndex("hand")];
    EXPECT_EQ(hand.attachment, "ball");
    EXPECT_EQ(hand.color.a, 128);
    EXPECT_EQ(hand.blend, SlotBlend::Normal);
    // Slot 0 is "body", which gives no colour and so gets opaque white.
    EXPECT_EQ(data->getSlots()[0].color, (Color4B{255, 255, 255, 255}));

    ASSERT_NE(data->getDefaultSkin(), nullptr);
    ASSERT_NE(data->findSkin("pifu2"), nullptr);
    // Attachments are looked up by slot index and name together; index 0 is "body", the first slot
    // in the text.
    const RegionAttachment* box = data->findSkin("pifu2")->getAttachment(0, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->width, 40.f);
    EXPECT_FLOAT_EQ(box->scaleX, 1.f);
    EXPECT_EQ(box->region, nullptr);  // no atlas given

    ASSERT_NE(data->findAnimation("wave"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("wave")->getDuration(), 1.f);
    // The duration comes from the last key time, which for "idle" is the key at 2 that gives no
    // values.
    EXPECT_FLOAT_EQ(data->findAnimation("idle")->getDuration(), 2.f);
    EXPECT_EQ(data->findAnimation("nope"), nullptr);
}

TEST_F(SkeletonDataTest, LoadScaleMultipliesLengthsNotAngles) {
    SkeletonData* data = SkeletonData::createFromText(kArmSkeleton, nullptr, 0.5f, "arm.json");
    ASSERT_NE(data, nullptr);
    const BoneData& upper = data->getBones()[data->findBoneIndex("upper")];
    // Upper's x of 10 is a length and is halved to 5, while its 90 degrees below stay as they are.
    EXPECT_FLOAT_EQ(upper.x, 5.f);
    EXPECT_FLOAT_EQ(upper.rotation, 90.f);
    EXPECT_FLOAT_EQ(data->getDefaultSkin()->getAttachment(0, "box")->width, 10.f);
    const auto& timelines = data->findAnimation("wave")->getBoneTimelines();
    // "wave" has three timelines, but the attachment one belongs to a slot and is not counted
    // among the bone timelines.
    ASSERT_EQ(timelines.size(), 2u);
    // The field a holds the angle in a rotate key and x in a translate key, so only the second is
    // scaled: 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(timelines[0].keys[1].a, 90.f);  // rotate: unscaled
    EXPECT_FLOAT_EQ(timelines[1].keys[1].a, 5.f);   // translate: scaled
}

// Faults that make the file unusable: null and exactly one line naming file and fault.
TEST_F(SkeletonDataTest, RefusesStructuralFaultsWithOneLine) {
    struct Case {
        // Text is a std::string because some cases are cut or edited at run time.
        std::string text;
        const char* fault;
    };
    const std::string full = kArmSkeleton;
    // The first text is cut in half, so its brackets never close. The value 1e300 is a proper JSON
    // number but does not fit a float, so it is reported as a wrong type. Cycles are tried both
    // between two bones and with a bone that names itself.
    const Case cases[] = {
        {full.substr(0, full.size() / 2), "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"bones": []})", "\"bones\""},
        {R"({"bones": {"name": "root"}})", "\"bones\""},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "duplicate bone 'a'"},
        {R"({"bones": [{"x": 1}]})", "no name"},
        {R"({"bones": [{"name": "a", "x": "left"}]})", "wrong type"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "wrong type"},
        {armWith(R"("parent": "upper")", R"("parent": "elbow")"), "unknown parent 'elbow'"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "parent cycle"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "parent cycle"},
    };
    for (const Case& c : cases) {
        // Each case gets its own capture, so a line from an earlier case cannot be counted here.
        LogCapture log;
        EXPECT_EQ(SkeletonData::createFromText(c.text, nullptr, 1.f, "bad.json"), nullptr)
            << c.text;
        // This must be an ASSERT, because the checks after it index the first line.
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_NE(log.lines[0].find("SKELETON: bad.json: "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
}

// Faults confined to one item: the item is skipped, the rest loads, one line.
TEST_F(SkeletonDataTest, SkipsBrokenItemsWithOneLine) {
    struct Case {
        std::string text;
        const char* fault;
    };
    // Each entry breaks one reference, name or value. Moving "hand" to a missing bone also leaves
    // its attachments and its timeline without a slot, yet the log must stay at one line that
    // names the slot fault. The colour entry uses 300, above the 255 a channel can hold.
    const Case skipped[] = {
        {armWith(R"({"name": "hand", "bone": "lower")", R"({"name": "hand", "bone": "wrist")"),
         "slot 'hand' names missing bone 'wrist'"},
        {armWith(R"({"slot": "hand", "name": "ball")", R"({"slot": "foot", "name": "ball")"),
         "names missing slot 'foot'"},
        {armWith(R"({"bone": "upper", "property": "rotate")",
                 R"({"bone": "knee", "property": "rotate")"),
         "names missing bone 'knee'"},
        {armWith(R"({"slot": "hand", "property": "attachment")",
                 R"({"slot": "toe", "property": "attachment")"),
         "names missing slot 'toe'"},
        {armWith(R"("property": "rotate")", R"("property": "twist")"), "unknown property 'twist'"},
        {armWith(R"({"time": 1, "angle": 90})", R"({"time": 1, "angle": "90"})"), "malformed key"},
        {armWith(R"("curve": "stepped")", R"("curve": [2, 0, 1, 1])"), "malformed key"},
        {armWith(R"("color": [255, 255, 255, 128])", R"("color": [255, 255, 300, 128])"),
         "malformed"},
        {armWith(R"("width": 20)", R"("width": -20)"), "malformed attachment"},
    };
    for (const Case& c : skipped) {
        LogCapture log;
        SkeletonData* data = SkeletonData::createFromText(c.text, nullptr, 1.f, "part.json");
        ASSERT_NE(data, nullptr) << c.fault;
        // The faults lie outside the bone list, so all three bones have to survive in each case.
        EXPECT_EQ(data->getBones().size(), 3u);
        ASSERT_EQ(log.lines.size(), 1u) << c.fault;
        EXPECT_NE(log.lines[0].find("SKELETON: part.json: "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
}

TEST_F(SkeletonDataTest, ManyFaultsStillGiveOneLine) {
    LogCapture log;
    // Two slots name missing bones and the third entry is a bare number, which makes three faults
    // in one list.
    const char* text = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "x"}, {"name": "b", "bone": "y"}, 7]})";
    SkeletonData* data = SkeletonData::createFromText(text, nullptr, 1.f, "many.json");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getSlots().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    // The first fault is written out and the rest only counted, so three faults read as one plus
    // "2 more".
    EXPECT_NE(log.lines[0].find("missing bone 'x' (skipped) (and 2 more faults)"),
              std::string::npos)
        << log.lines[0];
}

TEST_F(SkeletonDataTest, ResolvesRegionsAndSizesFromTheAtlas) {
    LogCapture log;
    // The packed rect is 8 x 6 but the original picture was 10 x 12, so the two sizes can be told
    // apart in the checks below.
    Atlas* atlas = Atlas::createFromText(
        R"({"pages": [{"picture": "p.png", "regions": [
            {"name": "red", "rect": [0, 0, 8, 6], "original": [10, 12]}]}]})",
        "arm.atlas");
    ASSERT_NE(atlas, nullptr);
    log.lines.clear();  // the page picture is missing here; that line is the atlas's own
    // This strips the size from the ball only; the box entries have other widths and do not match
    // the pattern.
    const std::string text =
        armWith(R"("region": "red", "width": 4, "height": 4)", R"("region": "red")");
    SkeletonData* data = SkeletonData::createFromText(text, atlas, 1.f, "arm.json");
    ASSERT_NE(data, nullptr);
    const RegionAttachment* ball = data->getDefaultSkin()->getAttachment(1, "ball");
    ASSERT_NE(ball, nullptr);
    // Comparing pointers shows that the attachment refers to the atlas's own region and not to a
    // copy.
    ASSERT_EQ(ball->region, atlas->findRegion("red"));
    EXPECT_FLOAT_EQ(ball->width, 10.f);  // the untrimmed size
    EXPECT_FLOAT_EQ(ball->height, 12.f);
    EXPECT_TRUE(log.lines.empty());

    const std::string missing =
        armWith(R"("region": "red", "width": 20)", R"("region": "blue", "width": 20)");
    // An unknown region is a lesser fault than a malformed attachment: the box stays in the skin,
    // with a null region, and one line is logged.
    data = SkeletonData::createFromText(missing, atlas, 1.f, "arm.json");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getDefaultSkin()->getAttachment(0, "box")->region, nullptr);
    // The log was still empty after the first load, so this line comes from the second one.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("region 'blue' is not in atlas 'arm.atlas'"), std::string::npos);
}

TEST_F(SkeletonDataTest, MissingFilesAreLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(SkeletonData::loadFile("no_such.json", "no_such.atlas"), nullptr);
    EXPECT_EQ(SkeletonData::loadFile("no_such.json", "no_such.atlas"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The one line names the atlas, so the skeleton file, missing as well, adds no second line.
    EXPECT_NE(log.lines[0].find("no_such.atlas"), std::string::npos);
}
