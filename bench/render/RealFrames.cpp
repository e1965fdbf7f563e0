#include "bench/render/RealFrames.h"

#include "bench/render/GameViews.h"
#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "hosts/script/ScriptGame.h"

namespace benchframes {

std::vector<RealFrame> recordRealFrames(const std::string& scenarioDir,
                                        const std::string& contentDir) {
    std::vector<RealFrame> frames;
    benchviews::visitGameViews(
        scenarioDir, contentDir,
        [&](const std::string& name, script::ScriptGame* game, const std::string& error) {
            RealFrame frame{name, std::nullopt, error};
            if (game) {
                // A new recorder per view keeps one view's draws out of the next one's list.
                RecordingRenderer recorder(benchviews::kWidth, benchviews::kHeight);
                recorder.clear(engine::Color4B{0, 0, 0, 255});  // as the hosts do each frame
                recorder.drawTree(*game->sceneRoot());
                frame.list = recorder.take();
            }
            // Added even without a game, so the entry keeps its place and its error.
            frames.push_back(std::move(frame));
        });
    return frames;
}

}  // namespace benchframes
