// The real game's views on the greybox content, as a player sees them: the title, a story
// page, the street with the carriage, and each room once it has landed. Each is reached by
// running one of the game's scenario scripts (tests/scenarios) in process up to the shot
// the scenario itself takes of that view, so the way there is the one the scenario tests
// keep working. Shared by the renderer's real frames and the hosts' idle rooms.
#pragma once

#include <functional>
#include <string>

namespace script {
class ScriptGame;
}

namespace benchviews {

// Every view in order: `atView(name, game, error)` is called with the game standing at
// the view (its scene running, the engine live until atView returns) and an empty error,
// or with no game and the reason the view was not reached. Each view starts from a fresh
// engine, as a new process would find it. `scenarioDir` holds the scenario scripts,
// `contentDir` the assembled content.
void visitGameViews(const std::string& scenarioDir, const std::string& contentDir,
                    const std::function<void(const std::string& name, script::ScriptGame* game,
                                             const std::string& error)>& atView);

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

}  // namespace benchviews
