// Proves the director's change tracking exact while a script or the monkey plays: after
// every frame the running scene is drawn in full, recorded rather than painted (every call
// with its picture, the picture's texel version, source, transform, tint and blend), and
// whenever the director says the picture has not changed since the last draw, the record
// must equal the one of the last frame it did draw. A host that skips drawing on that
// answer therefore shows, frame for frame, what drawing always would have shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace script {

class ChangeCheck {
public:
    ChangeCheck(int width, int height);
    ~ChangeCheck();
    ChangeCheck(const ChangeCheck&) = delete;
    ChangeCheck& operator=(const ChangeCheck&) = delete;

    // After a tick: what differs from the last drawn frame although the director said
    // nothing changed, or nothing. `root` may be null (no running scene).
    std::optional<std::string> afterFrame(engine::Node* root);
    // Frames the director reported unchanged, and those it reported changed.
    uint64_t getStillFrames() const { return still_; }
    uint64_t getChangedFrames() const { return changed_; }

private:
    class Recorder;
    std::unique_ptr<Recorder> recorder_;
    uint64_t still_ = 0;
    uint64_t changed_ = 0;
};

}  // namespace script
