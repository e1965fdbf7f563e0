// Monkey mode of the script driver: random play across every room for a span of game
// time. Each step is chosen from what is on screen (visible named nodes and pictures, list
// cells, the current room's tools, the street's doors and the menu's back button, so the
// run does not stay in one room) and played as a plain script command through the runner,
// so the played script replays the run exactly; it also draws the scene every few frames
// (a `draw` line), as a window would. The invariants of MonkeyChecks are
// checked after every frame; the first failure stops the run and names its line.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/ScriptGame.h"
#include "hosts/script/ScriptRunner.h"

namespace script {

struct MonkeyOptions {
    double seconds = 60.0;  // game time to play
    uint64_t seed = 0;      // the game's seed; the monkey's own choices derive from it
    engine::Size winSize{768.f, 1024.f};
    std::string scriptPath =
        "monkey.txt";  // the played script, written at checkpoints and at the end
};

class Monkey {
public:
    Monkey(ScriptRunner& runner, ScriptGame& game, EventLog& events, MonkeyOptions options,
           std::ostream& diagnostics);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Plays until the game time is spent or a check fails; true when every check held.
    bool run();
    // One line: seed, game time, steps, rooms visited, peak resident memory.
    std::string summary() const;
    // Every line of a finished events.jsonl parses and frames never go back.
    static bool checkEventFile(const std::string& path, std::string* error);
    // Writes the script played so far (atomically); false, with a line, when it cannot.
    bool writeScript();

private:
    struct Target {
        engine::Vec2 point;
        int weight = 1;
    };
    void play(const std::string& line);
    void chooseStep();
    std::vector<Target> targets() const;
    engine::Vec2 pick(const std::vector<Target>& targets);
    engine::Vec2 randomPoint();
    bool findPicture(const std::string& picture, engine::Vec2& point) const;
    std::vector<engine::Vec2> streetDoors() const;
    void afterFrame();
    void fail(const std::string& what);
    double chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    ScriptRunner& runner_;
    ScriptGame& game_;
    EventLog& events_;
    MonkeyOptions options_;
    std::ostream& diagnostics_;
    std::mt19937_64 random_;  // the monkey's own, so its choices never move the game's
    std::vector<std::string> lines_;
    std::string failure_;
    uint64_t failedFrame_ = 0;
    size_t failedLine_ = 0;
    std::string failedRoom_;
    std::string room_;                // the room on screen, for the switch check and dwell
    uint64_t roomSince_ = 0;          // frame the room came
    std::vector<std::string> rooms_;  // every room seen, in order of first visit
    uint64_t lastCheckpoint_ = 0;
    std::vector<long> residentKb_;  // resident memory at each quarter of the run
};

}  // namespace script
