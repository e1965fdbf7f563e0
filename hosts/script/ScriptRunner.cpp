/*
 * Plays a parsed script against a ScriptGame and counts what passed and what failed. run hands the
 * commands one by one to execute, which passes input and lifecycle calls to the game, steps frames
 * through advance, writes outputs or checks an expectation. Frames are ticked in advance alone, so
 * input waits in the game until a command steps time. A failure is counted and printed, and the
 * script goes on. script_ and executing_ point into the script only while run is active, and fail
 * needs script_. Log lines and scene changes reach the event log through hooks held from
 * constructor to destructor.
 */
#include "hosts/script/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "hosts/script/ChangeCheck.h"
#include "hosts/script/ShotComparison.h"

namespace script {
namespace {

// Rounds to the nearest frame at 60 per second: 0.5 s is 30 frames and 0.01 s is 1 (0.6 rounded),
// but 0.008 s is 0 (0.48 rounded).
int64_t framesFor(double seconds) { return std::llround(seconds * 60.0); }

// A `set` value: quoted text stays text; true/false and numbers become JSON values.
nlohmann::json toJsonValue(const Command& command) {
    const std::string& v = command.value;
    // Quoting is tested first, so "true" or "12" in quotes is still text. An unquoted word that is
    // neither a boolean nor a number falls through to the end and becomes text too.
    if (command.valueQuoted) return v;
    if (v == "true") return true;
    if (v == "false") return false;
    if (std::optional<double> n = parseNumber(v)) {
        double whole = 0.0;
        // Whole numbers become JSON integers: 3 and 3.0 both give 3, while 2.5 stays a double. The
        // limit lies just under 2^53, up to which a double holds every integer exactly, and it
        // also keeps infinity away from the cast.
        if (std::modf(*n, &whole) == 0.0 && std::fabs(*n) < 9.0e15) return static_cast<int64_t>(*n);
        return *n;
    }
    return v;
}

// Invalid UTF-8 in a name must not stop the run: replace it.
template <class Json>
std::string dumpText(const Json& json) {
    // The default error handler of the JSON library throws on invalid UTF-8. The template accepts
    // any JSON type that library builds, whatever container it keeps its objects in.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

ScriptRunner::ScriptRunner(ScriptGame& game, EventLog& events, RunnerOptions options,
                           std::ostream& diagnostics)
    : game_(game), events_(events), options_(std::move(options)), diagnostics_(diagnostics) {
    // Both hooks capture this, so the runner must stay at one address while they are registered,
    // and the destructor has to remove them.
    logSink_ = engine::addLogSink([this](const engine::LogEntry& entry) {
        nlohmann::json fields = {
            {"text", entry.line},
            {"level", entry.level == engine::LogLevel::Warning ? "warning" : "info"}};
        // Content that was looked up and is not there says so by a field of its own.
        if (entry.kind == engine::LogKind::MissingContent) fields["missing"] = true;
        events_.record("log", fields);
    });
    sceneObserver_ = engine::Director::getInstance().addSceneChangeObserver([this](engine::Scene*
                                                                                       scene) {
        events_.record("scene", {{"layer", sceneSubject(scene)}, {"scene", scene->getTypeName()}});
    });
    // Without the option changeCheck_ stays null, and advance skips the check on each frame.
    if (options_.checkChanges)
        changeCheck_ = std::make_unique<ChangeCheck>(static_cast<int>(options_.winSize.width),
                                                     static_cast<int>(options_.winSize.height));
}

ScriptRunner::~ScriptRunner() {
    engine::removeLogSink(logSink_);
    // Goes through peekInstance and tests for null, so a director that is already gone is no
    // trouble here.
    if (engine::Director* director = engine::Director::peekInstance())
        director->removeSceneChangeObserver(sceneObserver_);
}

// Counts checks, not commands. A tap that works adds nothing to the passed ones, but a tap whose
// node is not found adds one to the failed.
std::string ScriptRunner::summary() const {
    return std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

namespace {

// Lets a dump tell "there is none" by null instead of an empty string.
nlohmann::json nameOrNull(const std::string& name) {
    return name.empty() ? nlohmann::json(nullptr) : nlohmann::json(name);
}

}  // namespace

// Children are sorted by z; the layer the scene was made with arrived first.
const engine::Node* ScriptRunner::sceneLayer(const engine::Node* scene) {
    // A null scene and a scene without children both give null, which the two callers below turn
    // into an empty name. That is how a dump made before launch gets null for the scene and the
    // room.
    if (!scene || scene->getChildren().empty()) return nullptr;
    const auto& children = scene->getChildren();
    return *std::min_element(children.begin(), children.end(), [](auto* a, auto* b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
}

std::string ScriptRunner::sceneSubject(const engine::Node* scene) {
    const engine::Node* first = sceneLayer(scene);
    return first ? first->getTypeName() : std::string();
}

std::string ScriptRunner::roomName(const engine::Node* scene) {
    const engine::Node* host = sceneLayer(scene);
    // The room is looked for among the children of the first layer, not of the scene, and is known
    // by its tag.
    const engine::Node* room = host ? host->getChildByTag(1111) : nullptr;
    return room ? room->getTypeName() : std::string();
}

// Keys that a dump holds even when nobody supplies a value; stateDump fills the gaps with null.
// The list is built once and lives to the end of the program, so the reference stays valid.
const std::vector<std::string>& ScriptRunner::stateKeys() {
    static const std::vector<std::string> kKeys = {
        "GameScene.streetHouseSlot", "GameScene.savedBags",    "StartScene.isSound",
        "StartScene._isNoStart",     "GameSoundManager.loops", "audio.music",
        "audio.musicVolume",         "audio.effectsVolume",    "audio.musicPaused",
        "director.timeScale",        "director.scene",         "room"};
    return kKeys;
}

nlohmann::json ScriptRunner::stateDump() const {
    engine::Director& director = engine::Director::getInstance();
    nlohmann::json dump = nlohmann::json::object();
    dump["director.timeScale"] = roundForDisplay(director.getTimeScale());
    const engine::Node* root = game_.sceneRoot();
    dump["director.scene"] = nameOrNull(sceneSubject(root));
    dump["room"] = nameOrNull(roomName(root));
    for (const auto& source : stateSources_) source(dump);
    nlohmann::json own = game_.stateDump();
    // update overwrites, so when the game answers a key that the engine part or a source has
    // already set, the game's value wins. Anything but an object is ignored.
    if (own.is_object()) dump.update(own);
    // Runs last so that null goes only to keys still absent. An expectation on such a key then
    // compares with null instead of failing as an unknown key.
    for (const std::string& key : stateKeys()) {
        if (!dump.contains(key)) dump[key] = nullptr;
    }
    return dump;
}

// Finds a value by its key, with optional array indexes at the end. It returns a copy, so a caller
// may pass a temporary dump, as expectState does.
std::optional<nlohmann::json> ScriptRunner::lookupState(const nlohmann::json& dump,
                                                        const std::string& key) {
    if (!dump.is_object()) return std::nullopt;
    // The whole key is tried first, so a key that itself contains a bracket is found as it stands.
    if (dump.contains(key)) return dump.at(key);
    size_t bracket = key.find('[');
    if (bracket == std::string::npos || !dump.contains(key.substr(0, bracket))) return std::nullopt;
    const nlohmann::json* value = &dump.at(key.substr(0, bracket));
    size_t i = bracket;
    // Each turn takes one index and steps into the value. For "GameScene.savedBags[2][0]" the name
    // before the first bracket is looked up, then element 2, then element 0 of that. Text after a
    // closing bracket that does not open another one gives nullopt.
    while (i < key.size()) {
        size_t close = key.find(']', i);
        if (key[i] != '[' || close == std::string::npos) return std::nullopt;
        std::optional<double> index = parseNumber(key.substr(i + 1, close - i - 1));
        // The index must be a whole number from 0 to size - 1, and the value reached so far must
        // be an array. With three elements, [2] is accepted while [3], [-1] and [1.5] are not.
        if (!index || *index < 0 || *index != std::floor(*index) || !value->is_array() ||
            *index >= static_cast<double>(value->size()))
            return std::nullopt;
        value = &(*value)[static_cast<size_t>(*index)];
        i = close + 1;
    }
    return *value;
}

void ScriptRunner::run(const Script& script) {
    script_ = &script;
    // frame_ is not reset here, so a later call of run goes on counting where the last one
    // stopped. Events recorded before the first tick carry that number.
    events_.setFrame(frame_);
    for (const Command& command : script.commands) {
        executing_ = &command;
        execute(command);
    }
    executing_ = nullptr;
    script_ = nullptr;
}

void ScriptRunner::advance(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        // The number goes up before the tick, so events the game causes during the tick are logged
        // under the frame being played. The change check, the drawing and the observer then see
        // the state after the tick.
        events_.setFrame(++frame_);
        game_.tick(kFrame);
        if (changeCheck_) {
            std::optional<std::string> fault = changeCheck_->afterFrame(game_.sceneRoot());
            // The fault is charged to the command whose frames are being played. Faults in two
            // frames of one wait count as two failures.
            if (fault && executing_)
                fail(*executing_, "frame " + std::to_string(frame_) + ": " + *fault);
        }
        // Counted from the start of the runner, not from the draw command: with a value of 4 given
        // at frame 10, the next drawn frames are 12 and 16. Zero turns drawing off.
        if (drawEvery_ > 0 && frame_ % static_cast<uint64_t>(drawEvery_) == 0) drawFrame();
        if (frameObserver_) frameObserver_();
    }
}

// Reads script_ for the file name, so it may be called only while run is active.
void ScriptRunner::fail(const Command& command, const std::string& message) {
    ++failed_;
    diagnostics_ << script_->file << ':' << command.line << ": " << message << '\n';
}

// The comparison is made by the caller; `ok` is its result, and `actual` is used only in the
// message of a failed check.
void ScriptRunner::check(const Command& command, const std::string& what, bool ok,
                         const std::string& actual) {
    if (ok) {
        ++passed_;
        return;
    }
    fail(command, "expected " + what + " " + toString(command.op) + " " + command.value +
                      ", actual " + actual);
}

std::optional<engine::Vec2> ScriptRunner::resolvePoint(const Command& command,
                                                       const ScriptPoint& point) {
    if (!point.path) return point.xy;
    // The path is resolved when the command runs, so a node that has moved is hit where it is now.
    // A path without a match fails the command, and the caller sends no touch.
    engine::Node* node = point.path->resolve(game_.sceneRoot());
    if (!node) {
        fail(command, "no node matches " + point.path->text + "; " + command.source);
        return std::nullopt;
    }
    return NodePath::pointOf(*node, point.path->offset);
}

void ScriptRunner::touch(engine::TouchPhase phase, int finger, const engine::Vec2& location) {
    game_.touch(phase, finger, location);
}

void ScriptRunner::execute(const Command& command) {
    using K = Command::Kind;
    using engine::TouchPhase;
    switch (command.kind) {
        case K::Seed:
            // The seed is kept as well as applied, since launch seeds again from options_.seed. A
            // seed command before launch therefore replaces the one from the options.
            options_.seed = command.seed;
            engine::seedRandom(options_.seed);
            events_.record("app", {{"event", "seed"}, {"seed", options_.seed}});
            break;
        case K::Launch:
            engine::Director::getInstance().setWinSize(options_.winSize);
            // Seeding again right before the launch makes the game start from the same random
            // state, however many numbers were drawn earlier.
            engine::seedRandom(options_.seed);
            events_.record("app", {{"event", "launch"}, {"seed", options_.seed}});
            game_.launch(options_.seed);
            break;
        case K::Wait:
            advance(framesFor(command.seconds));
            break;
        case K::Frames:
            advance(command.frames);
            break;
        case K::Draw:
            drawEvery_ = command.frames;
            break;
        case K::Down:
        case K::Move:
        case K::Up:
        case K::Cancel: {
            static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved,
                                                     TouchPhase::Ended, TouchPhase::Cancelled};
            // Sends a single touch and steps no frame, so the script itself must let time pass
            // before the game reacts.
            auto p = resolvePoint(command, command.points[0]);
            if (!p) break;
            // Picks the phase by distance from Down: Up is 2 places on, which gives Ended. The
            // table must keep the order of these four command kinds.
            int index = static_cast<int>(command.kind) - static_cast<int>(K::Down);
            touch(kPhases[index], command.finger, *p);
            break;
        }
        case K::Tap: {
            auto p = resolvePoint(command, command.points[0]);
            if (!p) break;
            // A frame between down and up, as a finger needs at least one.
            touch(TouchPhase::Began, 0, *p);
            advance(1);
            touch(TouchPhase::Ended, 0, *p);
            advance(1);
            break;
        }
        case K::Hold: {
            auto p = resolvePoint(command, command.points[0]);
            if (!p) break;
            touch(TouchPhase::Began, 0, *p);
            advance(framesFor(command.seconds));
            touch(TouchPhase::Ended, 0, *p);
            advance(1);
            break;
        }
        case K::Drag: {
            // Both ends are found before the finger goes down, as a player aims.
            auto from = resolvePoint(command, command.points[0]);
            // The second point is not looked up when the first has failed, so a drag reports one
            // failure, not two.
            auto to = from ? resolvePoint(command, command.points[1]) : std::nullopt;
            if (!from || !to) break;
            touch(TouchPhase::Began, 0, *from);
            // At least one step, so a drag of zero seconds still moves to its end and the division
            // below is never by zero. A drag of 0.5 s has 30 steps; over 300 units, each frame
            // moves the finger by 10.
            int64_t steps = std::max<int64_t>(1, framesFor(command.seconds));
            for (int64_t k = 1; k <= steps; ++k) {
                float t = static_cast<float>(k) / static_cast<float>(steps);
                touch(TouchPhase::Moved, 0, *from + (*to - *from) * t);
                advance(1);
            }
            touch(TouchPhase::Ended, 0, *to);
            advance(1);
            break;
        }
        case K::Key:
            // Press and release are both handed over before the one frame that follows.
            game_.key(command.key, true);
            game_.key(command.key, false);
            advance(1);
            break;
        case K::Background:
            events_.record("app", {{"event", "background"}});
            game_.background();
            break;
        case K::Foreground:
            events_.record("app", {{"event", "foreground"}});
            game_.foreground();
            break;
        case K::Banner:
            events_.record("app", {{"event", "banner"}});
            game_.banner();
            break;
        case K::Shot:
            shot(command);
            break;
        case K::DumpTree: {
            engine::Node* root = game_.sceneRoot();
            // Without a root the file still holds valid JSON.
            writeText(command, root ? dumpText(treeDump_.dump(*root)) : "null\n");
            break;
        }
        case K::DumpState:
            writeText(command, dumpText(stateDump()));
            break;
        case K::Mark:
            events_.mark(command.name);
            break;
        case K::ExpectState:
            expectState(command);
            break;
        case K::ExpectNode:
            expectNode(command);
            break;
        case K::ExpectEvents:
            expectEvents(command);
            break;
        case K::ExpectShot:
            expectShot(command);
            break;
        case K::Set:
            set(command);
            break;
    }
}

std::optional<std::string> ScriptRunner::prepareOutput(const Command& command) {
    namespace fs = std::filesystem;
    // options_.outDir must already exist when this runs, as canonical below fails on a missing
    // path.
    fs::path path = fs::path(options_.outDir) / command.file;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        fail(command,
             "cannot make the folder " + path.parent_path().string() + ": " + ec.message());
        return std::nullopt;
    }
    // The name was checked when the script was read; a link inside --out could still lead
    // the file elsewhere, so the resolved place must stay inside the resolved --out.
    const fs::path root = fs::canonical(options_.outDir, ec);
    // weakly_canonical accepts a path whose last parts do not exist, as is normal for a file about
    // to be written. If canonical failed, the empty path keeps its error code for the test below.
    const fs::path resolved = ec ? fs::path() : fs::weakly_canonical(path, ec);
    // Compares the paths part by part, so "/run/out2" does not count as inside "/run/out". For
    // "/run/out/shots/a.png" the root is used up and `at` stands on "shots", so the file is
    // accepted. If `at` is at the end, the name leads to the output folder itself, which is
    // refused.
    auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (ec || rootEnd != root.end() || at == resolved.end()) {
        fail(command, "file name \"" + command.file + "\" leads outside the output folder " +
                          (ec ? "(" + ec.message() + ")" : "through a link"));
        return std::nullopt;
    }
    if (fs::is_directory(resolved, ec)) {
        fail(command, "cannot write " + path.string() + ": it is a folder");
        return std::nullopt;
    }
    return path.string();
}

// Writes one output (FILE of the command, or a file beside it) and logs it as written.
bool ScriptRunner::writeOutput(const Command& command, const std::string& name,
                               std::string_view bytes) {
    // A copy of the command with another file name keeps the line number, so failures of a file
    // beside the main one still point at the right script line.
    Command target = command;
    target.file = name;
    std::optional<std::string> path = prepareOutput(target);
    if (!path) return false;
    std::string error;
    if (!engine::writeFileAtomically(*path, bytes, &error)) {
        fail(command, error);
        return false;
    }
    // Recorded only after the write has succeeded, so a failed output leaves no "file" event from
    // here.
    events_.record("file", {{"name", name}, {"path", *path}});
    return true;
}

void ScriptRunner::drawFrame() {
    int width = static_cast<int>(options_.winSize.width);
    int height = static_cast<int>(options_.winSize.height);
    // Made at the first drawing and then kept, so a run that draws nothing creates no renderer.
    // Its size is the window size at that moment.
    if (!renderer_) renderer_ = std::make_unique<engine::Renderer>(width, height);
    // Clearing to opaque black removes the last frame. With no scene yet, the picture is plain
    // black.
    renderer_->clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Node* root = game_.sceneRoot()) renderer_->drawTree(*root);
}

engine::RefPtr<engine::Image> ScriptRunner::renderShot() {
    drawFrame();
    return engine::RefPtr<engine::Image>(renderer_->readPixels());
}

namespace {

std::string_view asBytes(const std::vector<uint8_t>& png) {
    return {reinterpret_cast<const char*>(png.data()), png.size()};
}

// "shots/street.png" -> "shots/street.diff.png"
std::string besideName(const std::string& file, const std::string& suffix) {
    std::filesystem::path path(file);
    return (path.parent_path() / (path.stem().string() + suffix + path.extension().string()))
        .string();
}

// Three significant digits keep small shares readable: 0.0025 gives "0.25%" and 0.123456 gives
// "12.3%".
std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g%%", share * 100.0);
    return text;
}

}  // namespace

// Draws the scene as it stands and steps no frame, so input sent just before is not in the picture
// yet.
void ScriptRunner::shot(const Command& command) {
    engine::RefPtr<engine::Image> image = renderShot();
    // A missing image and a failed encoding both end as empty bytes, so one test covers them.
    std::vector<uint8_t> png = image ? image->encodePng() : std::vector<uint8_t>();
    if (png.empty()) {
        fail(command, "cannot encode the screenshot " + command.file);
        return;
    }
    writeOutput(command, command.file, asBytes(png));
}

void ScriptRunner::expectShot(const Command& command) {
    engine::RefPtr<engine::Image> actual = renderShot();
    std::vector<uint8_t> png = actual ? actual->encodePng() : std::vector<uint8_t>();
    if (png.empty()) {
        fail(command, "cannot encode the screenshot " + command.file);
        return;
    }
    // The actual picture is always written, as `shot` would, so a run can be looked at.
    if (!writeOutput(command, command.file, asBytes(png))) return;

    const std::filesystem::path goldenPath =
        std::filesystem::path(options_.goldenDir) / command.golden;
    std::ifstream in(goldenPath, std::ios::binary);
    // A file that cannot be opened gives no bytes, so it ends as a null golden just like an empty
    // one. The extra parentheses keep the line from being read as a function declaration.
    std::vector<uint8_t> goldenBytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    engine::RefPtr<engine::Image> golden(
        in.bad() || goldenBytes.empty()
            ? nullptr
            : engine::Image::createWithEncoded(goldenBytes.data(), goldenBytes.size()));

    std::string problem;
    ShotDifference difference;
    if (!golden) {
        problem = "no readable golden picture at " + goldenPath.string();
    } else {
        // The tolerance says how far a pixel may be off before it counts as differing;
        // command.share then says how large a part of the picture may differ.
        difference = compareShots(*actual, *golden, command.tolerance);
        if (!difference.sameSize) {
            problem = "shot " + command.file + " is " + std::to_string(actual->getWidth()) + "x" +
                      std::to_string(actual->getHeight()) + ", golden " + command.golden + " is " +
                      std::to_string(golden->getWidth()) + "x" +
                      std::to_string(golden->getHeight());
        } else if (!difference.within(command.share)) {
            problem = "shot " + command.file + " differs from golden " + command.golden + ": " +
                      std::to_string(difference.differing) + " of " +
                      std::to_string(difference.total) + " pixels (" + percent(difference.share()) +
                      ") differ by more than " + std::to_string(command.tolerance) + ", allowed " +
                      percent(command.share);
        }
    }
    // Tested before refreshing, so a golden that still matches within its limits is not rewritten,
    // even with --refresh-goldens.
    if (problem.empty()) {
        ++passed_;
        return;
    }

    // Reached for a missing, unreadable, resized or differing golden. The new one gets the very
    // bytes just written as the actual picture, and the check counts as passed.
    if (options_.refreshGoldens) {
        std::error_code ec;
        std::filesystem::create_directories(goldenPath.parent_path(), ec);
        std::string error;
        if (ec || !engine::writeFileAtomically(goldenPath.string(), asBytes(png), &error)) {
            fail(command,
                 ec ? "cannot make the folder " + goldenPath.parent_path().string() : error);
            return;
        }
        ++passed_;
        diagnostics_ << script_->file << ':' << command.line << ": refreshed golden "
                     << goldenPath.string() << " (" << problem << ")\n";
        return;
    }

    std::string where = "; actual " + command.file;
    if (golden) {
        engine::RefPtr<engine::Image> diff = differencePicture(*actual, *golden, command.tolerance);
        std::vector<uint8_t> diffPng = diff ? diff->encodePng() : std::vector<uint8_t>();
        const std::string diffName = besideName(command.file, ".diff");
        // The difference picture is an extra: if there is none to encode, the check still fails
        // below and the message just leaves out its name.
        if (!diffPng.empty() && writeOutput(command, diffName, asBytes(diffPng)))
            where += ", difference " + diffName;
    }
    fail(command, problem + where + " (under " + options_.outDir +
                      "; --refresh-goldens rewrites the golden)");
}

void ScriptRunner::writeText(const Command& command, const std::string& text) {
    writeOutput(command, command.file, text);
}

void ScriptRunner::expectNode(const Command& command) {
    engine::Node* node = command.path->resolve(game_.sceneRoot());
    const std::string what = "node " + command.path->text + " " + command.property;
    const std::string& prop = command.property;
    if (prop == "exists") {
        // Handled before the test for a missing node, so a script can expect a node to be absent
        // by comparing with 0.
        Value v = Value::ofNumber(node ? 1 : 0);
        check(command, what, compare(v, command.op, command.value), v.text);
        return;
    }
    if (!node) {
        check(command, what, false, "no node matches " + command.path->text);
        return;
    }
    Value v;
    if (prop == "type")
        v = Value::ofText(node->getTypeName());
    else if (prop == "name")
        v = Value::ofText(node->getName());
    else if (prop == "visible")
        v = Value::ofBool(node->isVisible());
    else if (prop == "opacity")
        v = Value::ofNumber(node->getOpacity());
    else if (prop == "x")
        v = Value::ofNumber(node->getPositionX());
    else if (prop == "y")
        v = Value::ofNumber(node->getPositionY());
    else if (prop == "worldx")
        v = Value::ofNumber(node->convertToWorldSpaceAR({}).x);
    else if (prop == "worldy")
        v = Value::ofNumber(node->convertToWorldSpaceAR({}).y);
    else if (prop == "scalex")
        v = Value::ofNumber(node->getScaleX());
    else if (prop == "scaley")
        v = Value::ofNumber(node->getScaleY());
    else if (prop == "rotation")
        v = Value::ofNumber(node->getRotation());
    else if (prop == "picture")
        v = Value::ofText(node->getPictureName());
    else if (prop == "children")
        v = Value::ofNumber(static_cast<double>(node->getChildrenCount()));
    else if (prop == "actions")
        v = Value::ofNumber(static_cast<double>(node->getNumberOfRunningActions()));
    else if (prop == "tag")
        v = Value::ofNumber(node->getTag());
    else if (prop == "z")
        v = Value::ofNumber(node->getLocalZOrder());
    check(command, what, compare(v, command.op, command.value), v.text);
}

void ScriptRunner::expectState(const Command& command) {
    // Builds a fresh dump for each check, so the value is that of this moment, after any set or
    // frame before it.
    std::optional<nlohmann::json> value = lookupState(stateDump(), command.name);
    const std::string what = "state " + command.name;
    if (!value) {
        check(command, what, false, "no such key (or index) in the state dump");
        return;
    }
    Value v = Value::ofJson(*value);
    check(command, what, compare(v, command.op, command.value), v.text);
}

void ScriptRunner::expectEvents(const Command& command) {
    // Only events after the latest mark are counted, so a script sets a mark before the action it
    // wants to check.
    size_t n = events_.countSinceMark(command.name, command.subject);
    std::string what = "events " + command.name;
    if (command.subject) what += " \"" + *command.subject + "\"";
    Value v = Value::ofNumber(static_cast<double>(n));
    check(command, what, compare(v, command.op, command.value), v.text);
}

void ScriptRunner::set(const Command& command) {
    // Success adds nothing to the passed count; only a refusal by the game is reported.
    if (!game_.set(command.name, toJsonValue(command)))
        fail(command, "cannot set " + command.name +
                          ": no such key, or not a plain value of the state dump");
}

}  // namespace script
