#include "hosts/script/Monkey.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/scene/Node.h"
#include "hosts/script/MonkeyChecks.h"
#include "hosts/script/Script.h"

// Only a sanitizer build links the sanitizers' interface.
#if defined(__SANITIZE_ADDRESS__)
#define MAKEOVER_MONKEY_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAKEOVER_MONKEY_DEATH_CALLBACK 1
#endif
#endif
#ifdef MAKEOVER_MONKEY_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace script {
namespace {

constexpr double kRoomDwellSeconds = 25.0;  // after this long in a room, head for the door
// The run draws the scene as a window would, every few frames (the seed chooses how many,
// without moving the monkey's own choices): drawing every frame would make a run many
// times longer, and every few frames still reaches every picture, skeleton, clip and
// particle system the rooms show.
constexpr uint64_t kDrawEveryMin = 10;
constexpr uint64_t kDrawEveryMax = 20;

// A sanitizer report ends the process; before it goes, the played script is written (up to
// and with the step that died) and the line that was running is named.
Monkey* gRunning = nullptr;
std::string gDeathNote;
#ifdef MAKEOVER_MONKEY_DEATH_CALLBACK
void onSanitizerDeath() {
    if (gRunning) gRunning->writeScript();
    if (!gDeathNote.empty()) std::fprintf(stderr, "%s\n", gDeathNote.c_str());
}
#endif

constexpr uint64_t kCheckpointFrames = 600;  // the script is also written every 10 s of play

// Reads /proc/self/status word by word. After a key other than VmRSS: the rest of the line is
// dropped, so the next word read is a key again. The answer is 0 when the file cannot be opened or
// lacks the key.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// On Linux ru_maxrss is in kilobytes, like VmRSS, so summary() can divide both by 1024.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Printing two decimals first guarantees a point in the text, which keeps the stripping of zeros
// away from the whole digits: 2.50 gives 2.5, 3.00 gives 3 and 10.00 gives 10.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string point(const engine::Vec2& p) {
    return number(std::round(p.x)) + " " + number(std::round(p.y));
}

// A hidden or fully transparent ancestor hides everything below it, so the whole chain of parents
// is checked. findPicture() needs this because forEachNode() walks hidden subtrees too.
bool treeVisible(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible() || node->getOpacity() == 0) return false;
    }
    return true;
}

// Visits `root` and every node below it until `visit` answers true; says whether it did.
template <class Visit>
bool forEachNode(const engine::Node* root, Visit visit) {
    // Children are pushed in order and taken from the back, so the last child's subtree is visited
    // first. When several nodes would satisfy a visitor that stops at its first hit, the one under
    // the later sibling wins. A null root visits nothing and gives false.
    std::vector<const engine::Node*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        const engine::Node* node = stack.back();
        stack.pop_back();
        if (visit(node)) return true;
        for (const engine::Node* child : node->getChildren()) stack.push_back(child);
    }
    return false;
}

// The node's own box in window pixels.
engine::Rect worldBox(const engine::Node* node) {
    return node->getNodeToWorldTransform().apply(
        engine::Rect{engine::Vec2{}, node->getContentSize()});
}

engine::Vec2 centre(const engine::Rect& box) { return {box.getMidX(), box.getMidY()}; }
}  // namespace

Monkey::Monkey(ScriptRunner& runner, ScriptGame& game, EventLog& events, MonkeyOptions options,
               std::ostream& diagnostics)
    : runner_(runner),
      game_(game),
      events_(events),
      options_(std::move(options)),
      diagnostics_(diagnostics),
      random_(options_.seed * 0x9E3779B97F4A7C15ULL + 1) {
    runner_.setFrameObserver([this] { afterFrame(); });
    events_.setObserver([this](const nlohmann::ordered_json& line) {
        if (std::string problem = checkEventLine(line, runner_.getFrame()); !problem.empty())
            fail("event log: " + problem);
        if (isBrokenSeam(line))
            fail("broken seam: the log says " +
                 line["text"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
    gRunning = this;
#ifdef MAKEOVER_MONKEY_DEATH_CALLBACK
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
}

// The runner and the event log must outlive the monkey: both are touched here to drop the
// observers, which would otherwise call into a destroyed object. gRunning is cleared only if no
// later monkey has taken it over.
Monkey::~Monkey() {
    runner_.setFrameObserver(nullptr);
    events_.setObserver(nullptr);
    if (gRunning == this) gRunning = nullptr;
    gDeathNote.clear();
}

// Only takes notes and stops nothing: the rest of a step with several lines is still played before
// run() sees the failure. Since play() adds a line before running it, lines_.size() is at this
// moment the number, counted from 1, of the line being played.
void Monkey::fail(const std::string& what) {
    if (!failure_.empty()) return;  // the first failure is the one to replay
    failure_ = what;
    failedFrame_ = runner_.getFrame();
    failedLine_ = lines_.size();
    failedRoom_ = room_;
}

void Monkey::afterFrame() {
    const engine::Node* scene = game_.sceneRoot();
    // Inside GameScene the room's own name counts, so going from one room to another there
    // restarts the dwell time. Any other scene stands under its subject, such as StartScene. An
    // empty name also restarts the time but is not listed as visited.
    const std::string room = ScriptRunner::sceneSubject(scene) == "GameScene"
                                 ? ScriptRunner::roomName(scene)
                                 : ScriptRunner::sceneSubject(scene);
    if (room != room_) {
        room_ = room;
        roomSince_ = runner_.getFrame();
        if (!room.empty() && std::find(rooms_.begin(), rooms_.end(), room) == rooms_.end())
            rooms_.push_back(room);
    }
    // Checked every frame, not only after a switch: the host must never hold two rooms.
    if (std::string problem = checkHostTags(scene); !problem.empty()) fail(problem);
}

bool Monkey::writeScript() {
    engine::AtomicFile file(options_.scriptPath);
    if (!file.open()) {
        diagnostics_ << "makeover-script: monkey: cannot write " << options_.scriptPath << '\n';
        return false;
    }
    for (const std::string& line : lines_) file.write(line + '\n');
    if (!file.commit()) {
        diagnostics_ << "makeover-script: monkey: cannot write " << options_.scriptPath << ": "
                     << file.error() << '\n';
        return false;
    }
    return true;
}

// The line is stored before it runs, so a checkpoint or a script written at death includes the
// step that was under way. Each call must pass a single line, because lines_.size() doubles as the
// line number in the written file.
void Monkey::play(const std::string& line) {
    lines_.push_back(line);
    // A crash the sanitizers do not catch still leaves the script of the last checkpoint.
    if (runner_.getFrame() >= lastCheckpoint_ + kCheckpointFrames) {
        lastCheckpoint_ = runner_.getFrame();
        writeScript();
    }
    // Put together ahead of the command, so that the death callback has nothing left to do but
    // print it.
    gDeathNote = "makeover-script: monkey: died at " + options_.scriptPath + ":" +
                 std::to_string(lines_.size()) + " (" + line + ", frame " +
                 std::to_string(runner_.getFrame()) + "); replay with makeover-script " +
                 options_.scriptPath;
    ParseResult parsed = parseScript(line, options_.scriptPath);
    if (!parsed.ok()) {
        fail("the monkey wrote a line the driver refuses: " + parsed.errors.front());
        return;
    }
    // Each line is parsed on its own, so its commands are given their line number in the whole
    // played script here.
    for (Command& command : parsed.script.commands) command.line = static_cast<int>(lines_.size());
    // The runner's count of failures is compared before and after, so only a failure during this
    // very line is put down to it.
    const int failedBefore = runner_.getFailed();
    runner_.run(parsed.script);
    if (runner_.getFailed() != failedBefore) fail("the command failed: " + line);
}

std::vector<Monkey::Target> Monkey::targets() const {
    std::vector<Target> out;
    const engine::Node* scene = game_.sceneRoot();
    if (!scene) return out;
    const engine::Rect window{engine::Vec2{}, options_.winSize};
    // Depth first, skipping hidden subtrees; the room's nodes (tag 1111) and the girl
    // layer's panels (1112) are its tools and weigh more.
    struct Entry {
        const engine::Node* node;
        int boost;
    };
    std::vector<Entry> stack{{scene, 1}};
    while (!stack.empty()) {
        auto [node, boost] = stack.back();
        stack.pop_back();
        // The node is dropped before its children are pushed, which removes the whole hidden
        // subtree; no look up the parents is needed here.
        if (!node->isVisible() || node->getOpacity() == 0) continue;
        const int tag = node->getTag();
        // The boost passes down to the whole subtree. A named node or list cell below tag 1111
        // weighs 3 * 3 = 9 and a nameless picture there 3, against 3 and 1 elsewhere.
        const int childBoost = (tag == 1111 || tag == 1112) ? 3 : boost;
        for (const engine::Node* child : node->getChildren()) stack.push_back({child, childBoost});
        const bool named = !node->getName().empty();
        const bool picture = !node->getPictureName().empty();
        const bool cell = node->getTypeName() == "TableViewCell";
        if (!named && !picture && !cell) continue;
        const engine::Rect box = worldBox(node);
        if (box.size.width < 4.f || box.size.height < 4.f || box.size.width > window.size.width ||
            !box.intersectsRect(window))
            continue;
        // The aim is the middle of the part inside the window, not of the whole box: a box from x
        // -100 to 60 is cut to 0 to 60 and aimed at 30.
        const float x0 = std::max(box.getMinX(), 0.f),
                    x1 = std::min(box.getMaxX(), window.getMaxX());
        const float y0 = std::max(box.getMinY(), 0.f),
                    y1 = std::min(box.getMaxY(), window.getMaxY());
        out.push_back({engine::Vec2{(x0 + x1) / 2.f, (y0 + y1) / 2.f},
                       ((named || cell) ? 3 : 1) * childBoost});
    }
    return out;
}

// Both bounds of between() are included, hence the -1: a width of 768 gives x from 0 to 767.
engine::Vec2 Monkey::randomPoint() {
    return {static_cast<float>(between(0, static_cast<int>(options_.winSize.width) - 1)),
            static_cast<float>(between(0, static_cast<int>(options_.winSize.height) - 1))};
}

// Draws a target in proportion to its weight by subtracting weights from a random number until it
// goes below zero. With weights 1, 3 and 9 the draw is 0 to 12: 0 takes the first, 1 to 3 the
// second and 4 to 12 the third. An empty list falls back to a random point.
engine::Vec2 Monkey::pick(const std::vector<Target>& targets) {
    int total = 0;
    for (const Target& t : targets) total += t.weight;
    if (total == 0) return randomPoint();
    int at = between(0, total - 1);
    for (const Target& t : targets) {
        if ((at -= t.weight) < 0) {
            // Somewhere on the node, not always its centre.
            return {t.point.x + static_cast<float>(between(-6, 6)),
                    t.point.y + static_cast<float>(between(-6, 6))};
        }
    }
    return targets.back().point;
}

// Writes `out` only when it returns true. The point is the middle of the whole box and is not
// tested against the window.
bool Monkey::findPicture(const std::string& picture, engine::Vec2& out) const {
    return forEachNode(game_.sceneRoot(), [&](const engine::Node* node) {
        if (node->getPictureName() != picture || !treeVisible(node)) return false;
        out = centre(worldBox(node));
        return true;
    });
}

// The street's houses, in or out of the window: the children tagged 1 to 5 of the scroll
// view's "page".
std::vector<engine::Vec2> Monkey::streetDoors() const {
    std::vector<engine::Vec2> doors;
    forEachNode(game_.sceneRoot(), [&](const engine::Node* node) {
        if (node->getName() != "page") return false;
        for (const engine::Node* house : node->getChildren()) {
            if (house->getTag() < 1 || house->getTag() > 5) continue;
            const engine::Rect box = worldBox(house);
            // A house partly in the window is aimed at in its shown part; one with too
            // little shown gets an x off the window, on its side.
            const float w = options_.winSize.width;
            const float x0 = std::max(box.getMinX(), 0.f), x1 = std::min(box.getMaxX(), w);
            // With a window 768 wide, a house from 700 to 900 shows 68 pixels and is aimed at 734.
            // One from 730 to 930 shows only 38, and its middle lies in the right half, so it gets
            // 768, which chooseStep() reads as out to the right. A house out to the left gets -1.
            const float x = x1 - x0 >= 60.f ? (x0 + x1) / 2.f : box.getMidX() < w / 2.f ? -1.f : w;
            doors.push_back({x, box.getMidY()});
        }
        return false;
    });
    return doors;
}

void Monkey::chooseStep() {
    // The frame count is turned into seconds at 60 frames each: a room entered at frame 900 has a
    // dwell of 26 s at frame 2460, just enough for the way out below to be considered.
    const double dwell = static_cast<double>(runner_.getFrame() - roomSince_) / 60.0;
    engine::Vec2 at;
    // Leave the title: its start button, once it is there.
    if (room_ == "StartScene" && chance() < 0.5 && findPicture("button1_2_start.png", at)) {
        play("tap " + point(at));
        return;
    }
    if (room_ == "SelectScene" && chance() < 0.4) {
        // A door picked at random among all five; one out of the window is scrolled to.
        std::vector<engine::Vec2> doors = streetDoors();
        if (!doors.empty()) {
            const engine::Vec2 door = doors[static_cast<size_t>(between(0, int(doors.size()) - 1))];
            const float w = options_.winSize.width, y = options_.winSize.height * 0.5f;
            if (door.x >= 0.f && door.x < w) {
                play("tap " + point(door));
            } else {
                // The finger moves against the wanted side to pull the page along: for a door on
                // the right of a 768 wide window it goes from x 691 to 77. The door is not
                // remembered; the next step that goes for a door draws afresh from the new
                // positions.
                const bool right = door.x >= w;
                play("drag " + point({right ? w * 0.9f : w * 0.1f, y}) + " " +
                     point({right ? w * 0.1f : w * 0.9f, y}) + " 0.25");
                play("wait 0.8");
            }
            return;
        }
    }
    // Long enough in a room: the back button (as the player leaves) or the back key.
    if (room_ != "SelectScene" && room_ != "StartScene" && dwell > kRoomDwellSeconds &&
        chance() < 0.3) {
        if (chance() < 0.7 && findPicture("anniu1.png", at)) {
            play("tap " + point(at));
        } else {
            play("key back");
        }
        return;
    }
    const std::vector<Target> onScreen = targets();
    // One draw is held against rising limits, so the gap between two limits is an action's share:
    // 0.38 tap, 0.08 hold, 0.26 drag, 0.05 two fingers, 0.03 back key, 0.06 menu, 0.02 background
    // and 0.12 plain wait. Raising one limit takes its share from the action after it.
    const double roll = chance();
    if (roll < 0.38) {
        play("tap " + point(chance() < 0.9 ? pick(onScreen) : randomPoint()));
    } else if (roll < 0.46) {
        play("hold " + point(pick(onScreen)) + " " + number(0.2 + 0.1 * between(0, 10)));
    } else if (roll < 0.72) {
        const engine::Vec2 from = pick(onScreen);
        const engine::Vec2 to = chance() < 0.6 ? pick(onScreen) : randomPoint();
        play("drag " + point(from) + " " + point(to) + " " + number(0.1 + 0.1 * between(0, 12)));
    } else if (roll < 0.77) {
        // Two fingers: both down, moved together frame by frame, both up.
        const engine::Vec2 a = pick(onScreen), b = randomPoint();
        // The second finger moves by the opposite of the first one's step. With da (5, 0) and 3
        // steps, the first ends 15 pixels to the right and the second 15 to the left. Both are
        // lifted where their last move put them, so the release adds no jump.
        const engine::Vec2 da{static_cast<float>(between(-12, 12)),
                              static_cast<float>(between(-12, 12))};
        play("down 0 " + point(a));
        play("down 1 " + point(b));
        play("frames 1");
        const int steps = between(3, 20);
        for (int k = 1; k <= steps; ++k) {
            play("move 0 " + point(a + da * static_cast<float>(k)));
            play("move 1 " + point(b - da * static_cast<float>(k)));
            play("frames 1");
        }
        play("up 0 " + point(a + da * static_cast<float>(steps)));
        play("up 1 " + point(b - da * static_cast<float>(steps)));
        play("frames 1");
    } else if (roll < 0.80) {
        play("key back");
    } else if (roll < 0.86) {
        // The menu: open it, then one of what it offers (home, sound, refresh, photo).
        if (findPicture("anniu3.png", at)) {
            play("tap " + point(at));
            play("wait 0.6");
            static const char* kButtons[] = {"anniu10.png", "anniu5.png", "anniu6.png",
                                             "anniu7.png",  "anniu8.png", "anniu4.png"};
            // Home leaves for the title: rarer, so the run stays in the houses.
            const char* button = kButtons[between(0, 5)];
            // Home is drawn once in six and kept three times in ten, about 5% of the menu picks;
            // the rest of its share goes to anniu4.png. The button is looked up only after the
            // wait, and if it is not visible the step ends there.
            if (std::string(button) == "anniu10.png" && chance() < 0.7) button = "anniu4.png";
            if (findPicture(button, at)) play("tap " + point(at));
        } else {
            play("tap " + point(pick(onScreen)));
        }
    } else if (roll < 0.88) {
        // The return to the foreground belongs to the same step, so no other step is ever chosen
        // while the game is in the background.
        play("background");
        play("wait " + number(0.1 * between(1, 10)));
        play("foreground");
    } else {
        play("wait " + number(0.1 * between(1, 20)));
    }
}

bool Monkey::run() {
    const uint64_t endFrame = static_cast<uint64_t>(std::llround(options_.seconds * 60.0));
    lines_.push_back("# Played by makeover-script --monkey " + number(options_.seconds) +
                     " --seed " + std::to_string(options_.seed) +
                     "; replays with makeover-script.");
    play("seed " + std::to_string(options_.seed));
    play("launch");
    play("draw " +
         std::to_string(kDrawEveryMin + options_.seed % (kDrawEveryMax - kDrawEveryMin + 1)));
    size_t quarter = 1;
    while (failure_.empty() && runner_.getFrame() < endFrame) {
        chooseStep();
        while (quarter <= 4 && runner_.getFrame() * 4 >= endFrame * quarter) {
            residentKb_.push_back(residentKb());
            ++quarter;
        }
    }
    gDeathNote.clear();
    if (!writeScript()) return false;
    if (!failure_.empty()) {
        diagnostics_ << options_.scriptPath << ':' << failedLine_ << ": monkey: " << failure_
                     << " (frame " << failedFrame_ << ", " << number(failedFrame_ / 60.0)
                     << " s of game time, in " << (failedRoom_.empty() ? "no room" : failedRoom_)
                     << "); replay with makeover-script " << options_.scriptPath << '\n';
        return false;
    }
    return true;
}

std::string Monkey::summary() const {
    std::ostringstream text;
    text << "monkey: seed " << options_.seed << ", " << number(runner_.getFrame() / 60.0)
         << " s of game time, " << lines_.size() << " lines, rooms";
    for (const std::string& room : rooms_) text << ' ' << room;
    text << "; resident memory (MB) at each quarter";
    for (long kb : residentKb_) text << ' ' << number(kb / 1024.0);
    text << ", peak " << number(peakResidentKb() / 1024.0) << "; "
         << (failure_.empty() ? "passed" : "FAILED");
    return text.str();
}

bool Monkey::checkEventFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string line;
    uint64_t lastFrame = 0;
    for (size_t number = 1; std::getline(file, line); ++number) {
        // Parsing without exceptions gives a discarded value for bad text, so a blank or cut-off
        // line is reported with its number. Frames may repeat but not fall: 5, 5, 7 passes and 5,
        // 4 does not. An empty file passes.
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object() || !event.contains("frame") ||
            !event["frame"].is_number_unsigned() || event["frame"].get<uint64_t>() < lastFrame) {
            if (error) *error = path + ":" + std::to_string(number) + ": a malformed event";
            return false;
        }
        lastFrame = event["frame"].get<uint64_t>();
    }
    return true;
}

}  // namespace script
