// The real game's frames on the greybox content: the draw list of each of the game's views
// (GameViews.h) as the renderer is asked to draw it.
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
