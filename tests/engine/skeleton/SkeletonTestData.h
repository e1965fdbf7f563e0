// Shared test skeleton and a log capture for the skeleton tests.
//
// "arm": root at the origin; "upper" 10 along root's x, turned 90 degrees; "lower" 20
// along upper's x. Slots draw "body" (root) under "hand" (lower). Skins: "default" and
// "pifu2" (a wider box, no ball). Animations: "wave" (1 s), "idle" (2 s, for loops),
// "reach" (upper held at 0 degrees, 1 s), "jump" (stepped, 0.5 s).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::testing {

inline const char* kArmSkeleton = R"({
  "bones": [
    {"name": "lower", "parent": "upper", "x": 20},
    {"name": "root"},
    {"name": "upper", "parent": "root", "x": 10, "rotation": 90}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "box"},
    {"name": "hand", "bone": "lower", "attachment": "ball", "color": [255, 255, 255, 128]}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "body", "name": "box", "region": "red", "width": 20, "height": 10},
      {"slot": "hand", "name": "ball", "region": "red", "width": 4, "height": 4}
    ]},
    {"name": "pifu2", "attachments": [
      {"slot": "body", "name": "box", "region": "red", "width": 40, "height": 10}
    ]}
  ],
  "animations": [
    {"name": "wave", "timelines": [
      {"bone": "upper", "property": "rotate", "keys": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
      {"bone": "root", "property": "translate", "keys": [{"time": 0}, {"time": 1, "x": 10, "y": -4}]},
      {"slot": "hand", "property": "attachment", "keys": [{"time": 0.5, "name": null}, {"time": 1, "name": "ball"}]}
    ]},
    {"name": "idle", "timelines": [
      {"bone": "root", "property": "scale", "keys": [{"time": 0}, {"time": 1, "x": 2, "y": 3}, {"time": 2}]}
    ]},
    {"name": "reach", "timelines": [
      {"bone": "upper", "property": "rotate", "keys": [{"time": 0, "angle": -90}, {"time": 1, "angle": -90}]}
    ]},
    {"name": "jump", "timelines": [
      {"bone": "root", "property": "translate",
       "keys": [{"time": 0, "curve": "stepped"}, {"time": 0.5, "y": 100}]}
    ]}
  ]
})";

inline const char* kArmAtlas = R"({
  "pages": [{"picture": "skeleton_test_red.png", "regions": [{"name": "red"}]}]
})";

// Collects warning lines while alive.
class LogCapture {
public:
    LogCapture() {
        resetWarningsOnce();
        id_ = addLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) lines.push_back(line);
        });
    }
    ~LogCapture() { removeLogSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

// The "arm" skeleton and its data, built afresh for each test, with the log kept off stderr.
class ArmSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        data_ = SkeletonData::createFromText(kArmSkeleton, nullptr, 1.f, "arm.json");
        ASSERT_NE(data_, nullptr);
        skeleton_ = Skeleton::create(data_);
    }
    void TearDown() override {
        skeleton_ = nullptr;
        data_ = nullptr;
        AutoreleasePool::current().drain();
        setLogToStderr(true);
    }
    Bone& bone(const char* name) { return *skeleton_->findBone(name); }
    Slot& slot(const char* name) { return *skeleton_->findSlot(name); }

    RefPtr<SkeletonData> data_;
    RefPtr<Skeleton> skeleton_;
};

}  // namespace engine::testing
