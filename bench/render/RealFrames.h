// The real game's frames on the greybox content, as a player sees them: the title, a
// story page, the street with the carriage, and each room once it has landed. Each is
// reached by running one of the game's scenario scripts (tests/scenarios) in process up
// to the shot the scenario itself takes of that view, so the way there is the one the
// scenario tests keep working; then the running scene's draw list is recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/render/DrawList.h"

namespace benchframes {

struct RealFrame {
    std::string name;
    std::optional<DrawList> list;  // none when the view was not reached
    std::string error;             // why not
};

// Every frame of the table, in order; those not reached carry the reason instead.
// `scenarioDir` holds the scenario scripts, `contentDir` the assembled content.
std::vector<RealFrame> recordRealFrames(const std::string& scenarioDir,
                                        const std::string& contentDir);

}  // namespace benchframes
