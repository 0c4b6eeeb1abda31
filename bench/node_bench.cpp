// One frame of a busy scene: 5,000 nodes, each running a repeat-forever
// MoveBy or RotateBy, stepped by the scheduler and then visited by a draw pass
// that draws nothing.
#include <benchmark/benchmark.h>

#include "engine/action/ActionManager.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace {

// The benchmark installs its own scheduler and action manager as the defaults, hangs the acting
// nodes flat under one root, and times a scheduler update followed by a visit of the tree. Both
// managers live on the function's stack, so the previous defaults are put back before it returns.
class NoDrawContext : public engine::DrawContext {};

void BM_FrameOfActingNodes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Scheduler scheduler;
  engine::ActionManager actions(scheduler);
  // Swapped before any node is created, so the actions started below run on this scheduler.
  engine::Scheduler* previousScheduler = engine::setDefaultScheduler(&scheduler);
  engine::ActionManager* previousActions = engine::setDefaultActionManager(&actions);
  {
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Node> root = engine::Node::create();
    root->onEnter();
    for (int i = 0; i < count; ++i) {
      engine::Node* node = engine::Node::create();
      node->setContentSize({32, 32});
      node->setAnchorPoint({0.5f, 0.5f});
      // A hundred to a row: with 5,000 nodes the last starts at (950.4, 627.2).
      node->setPosition(static_cast<float>(i % 100) * 9.6f, static_cast<float>(i / 100) * 12.8f);
      if (i % 2 == 0) {
        node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, {30, 0})));
      } else {
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
      }
      // Neighbouring children get different z orders, so insertion order is not drawing order.
      root->addChild(node, i % 7);
    }
    // Drops the pool's references before timing starts; the tree stays alive through root.
    pool.clear();
    NoDrawContext context;
    for (auto _ : state) {
      scheduler.update(1.0f / 60.0f);
      root->visit(context, engine::AffineTransform::IDENTITY);
    }
    benchmark::DoNotOptimize(context.getVisitedNodeCount());
    state.SetItemsProcessed(state.iterations() * count);
    root->onExit();
  }
  engine::setDefaultActionManager(previousActions);
  engine::setDefaultScheduler(previousScheduler);
}

BENCHMARK(BM_FrameOfActingNodes)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
