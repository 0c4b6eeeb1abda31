// Touch dispatch cost: one tap (began + ended) through a full screen's worth
// of delegates — 40 targeted ones, a few of them claiming without
// swallowing, and 10 standard ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/input/TouchDispatcher.h"

namespace {

// Measures one tap against a fixed crowd of delegates. The delegates do almost nothing and pass
// what they read to DoNotOptimize, so the time is mostly the dispatcher's own.
class Targeted : public engine::TargetedTouchDelegate {
 public:
  explicit Targeted(bool claims) : claims_(claims) {}
  bool onTouchBegan(engine::Touch* touch) override {
    benchmark::DoNotOptimize(touch->getLocation());
    return claims_;
  }
  void onTouchEnded(engine::Touch* touch) override { benchmark::DoNotOptimize(touch->getId()); }

 private:
  bool claims_;
};

class Standard : public engine::StandardTouchDelegate {
 public:
  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { benchmark::DoNotOptimize(touches.size()); }
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { benchmark::DoNotOptimize(touches.size()); }
};

void BM_TapThroughFiftyDelegates(benchmark::State& state) {
  engine::TouchDispatcher dispatcher;
  std::vector<std::unique_ptr<Targeted>> targeted;
  std::vector<std::unique_ptr<Standard>> standard;
  for (int i = 0; i < 40; ++i) {
    // Five of the forty claim (i = 0, 8, 16, 24, 32). With i % 5 - 2 their priorities are -2, 1,
    // -1, 2 and 0, so each level holds one claimer among its eight delegates.
    targeted.push_back(std::make_unique<Targeted>(i % 8 == 0));
    dispatcher.addTargetedDelegate(targeted.back().get(), i % 5 - 2, false);
  }
  for (int i = 0; i < 10; ++i) {
    standard.push_back(std::make_unique<Standard>());
    dispatcher.addStandardDelegate(standard.back().get(), i);
  }
  const std::vector<engine::TouchSample> tap{{engine::kMouseTouchId, {480, 320}}};
  for (auto _ : state) {
    dispatcher.touchesBegan(tap);
    dispatcher.touchesEnded(tap);
  }
  // One item is a whole tap, began and ended together.
  state.SetItemsProcessed(state.iterations());
  // The dispatcher is declared first and so destroyed last; unregister the delegates before the
  // vectors free them.
  dispatcher.removeAllDelegates();
}
BENCHMARK(BM_TapThroughFiftyDelegates);

}  // namespace
