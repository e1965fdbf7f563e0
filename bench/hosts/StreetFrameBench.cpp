// One rendered street frame, in process: the game on the greybox content driven to the
// street as a player first sees it (the opening story over it, the street dimmed behind the
// book), then the running scene drawn into a window-sized target per iteration, as the
// hosts draw every frame. Beside it, the same frame with the story gone.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "hosts/common/GameSession.h"

namespace {

// The title's start button, once it stands still; null when it never does.
engine::Node* startButton(GameSession& session) {
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (engine::Scene* scene = session.scene())
            for (engine::Node* child : scene->getChildren())
                if (auto* title = dynamic_cast<StartScene*>(child))
                    if (engine::Node* top = title->getButtonTop())
                        if (top->getNumberOfRunningActions() == 0) return top;
        session.frame();
    }
    return nullptr;
}

// A session on the street, the story still showing when `withStory`.
std::unique_ptr<GameSession> streetSession(bool withStory) {
    GameSessionOptions options;
    options.contentRoot = MAKEOVER_CONTENT_DIR;
    options.keepRecords = false;
    auto session = std::make_unique<GameSession>(std::move(options));
    if (!session->contentFound()) return nullptr;
    session->launch();
    session->advance(1.6f);
    engine::Node* top = startButton(*session);
    if (!top) return nullptr;
    GameOther::isplayChahua = withStory;
    GameOther::isMession = true;  // no princess on the way
    session->tap(top->convertToWorldSpace(top->getAnchorPointInPoints()));
    session->advance(withStory ? 1.f : 0.7f);  // the book has slid in
    return GameScene::gameScene ? std::move(session) : nullptr;
}

void streetFrame(benchmark::State& state, bool withStory) {
    std::unique_ptr<GameSession> session = streetSession(withStory);
    if (!session || !session->scene()) {
        state.SkipWithError("the game did not reach the street");
        return;
    }
    engine::Renderer target(768, 1024);
    for (auto _ : state) {
        target.clear(engine::Color4B{0, 0, 0, 255});
        target.drawTree(*session->scene());
        benchmark::DoNotOptimize(target.getPixels());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    session.reset();
    engine::AutoreleasePool::current().drain();
}

void BM_StreetFrame_WithStory(benchmark::State& state) { streetFrame(state, true); }
void BM_StreetFrame_Street(benchmark::State& state) { streetFrame(state, false); }

BENCHMARK(BM_StreetFrame_WithStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreetFrame_Street)->Unit(benchmark::kMillisecond);

}  // namespace
