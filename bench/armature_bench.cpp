// Armature budget: stepping and drawing a battle's worth of armatures (200 of
// 15 bones), into a drawing context that does nothing and into the
// offscreen renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawContext.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Each benchmark builds its own Battlefield, which writes a skeleton file, a sprite sheet and its
// picture to a temporary directory, points the resource root there and loads the skeleton through
// the shared data manager. The timed loops then advance every fighter by a sixtieth of a second;
// two of them also draw the scene, so drawing cost shows as the difference from the step-only run.
// The resource root and armature data are process-wide, so only one Battlefield should exist at a
// time.
constexpr int kArmatures = 200;
constexpr int kBones = 15;

class NullContext : public DrawContext {};

// A 15-bone chain, every bone showing one of three frames and keyed at three
// frames of a looping walk.
std::string fighterFile() {
  std::string bones, keys;
  for (int i = 0; i < kBones; ++i) {
    const std::string name = "b" + std::to_string(i);
    // The empty parent marks the root; each later bone hangs from the one before, so the last sits
    // at the end of 14 links.
    const std::string parent = i == 0 ? "" : "b" + std::to_string(i - 1);
    // Bone 5, for example, gets parent b4, rotation 35, z 1 and picture f2.png. The comma goes
    // before every entry but the first, which keeps the JSON list valid.
    bones += (i ? "," : "") + std::string("{\"name\":\"") + name + "\",\"parent\":\"" + parent +
             "\",\"x\":6,\"y\":2,\"rotation\":" + std::to_string(i * 7) + ",\"z\":" + std::to_string(i % 4) +
             ",\"displays\":[{\"type\":\"frame\",\"name\":\"f" + std::to_string(i % 3) + ".png\"}]}";
    // The keys at 0 and 24 give no values of their own, so the pose ends where it began and the
    // loop closes without a jump.
    keys += (i ? "," : "") + std::string("\"") + name +
            "\":[{\"frame\":0},{\"frame\":12,\"rotation\":20,\"x\":3,\"scaleX\":1.2},{\"frame\":24}]";
  }
  return R"({"version":1,"sheets":["armature/bench/sheet.plist"],"armatures":[{"name":"fighter","bones":[)" + bones +
         R"(]}],"animations":[{"armature":"fighter","movements":[{"name":"walk","duration":24,"tweenEasing":3,"bones":{)" +
         keys + "}}]}]}";
}

// The three 16-pixel frames exactly cover the 48 x 16 picture the constructor paints, and their
// names must match those fighterFile() gives its displays.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>f0.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>sourceSize</key><string>{16,16}</string></dict>
<key>f1.png</key><dict><key>frame</key><string>{{16,0},{16,16}}</string><key>sourceSize</key><string>{16,16}</string></dict>
<key>f2.png</key><dict><key>frame</key><string>{{32,0},{16,16}}</string><key>sourceSize</key><string>{16,16}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)";

// A resource root holding the fighter, the offscreen renderer and 200
// walking fighters on a scene root.
class Battlefield {
 public:
  Battlefield() {
    // The process id keeps simultaneous runs out of each other's files.
    root_ = fs::temp_directory_path() / ("wf_armature_bench_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "armature/bench");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // anything loads them.
    std::ofstream(root_ / "armature/bench/sheet.plist") << kSheet;
    std::ofstream(root_ / "armature/bench/fighter.ExportJson") << fighterFile();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    IMG_SavePNG(s, (root_ / "armature/bench/sheet.png").c_str());
    SDL_FreeSurface(s);
    savedRoot_ = FileUtils::getInstance()->getResourceRoot();
    // Must come before the armature is loaded, because its path and the sheet's are relative to
    // this root.
    FileUtils::getInstance()->setResourceRoot(root_.string());

    renderer_ = Renderer::createOffscreen(960, 640);
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/bench/fighter.ExportJson");
    AutoreleasePool pool;
    scene_ = Node::create();
    for (int i = 0; i < kArmatures; ++i) {
      Armature* a = Armature::create("fighter");
      // Stopping early leaves fighters_ short, which ready() then reports.
      if (!a) break;
      // Twenty to a row, ten rows: the last fighter (i = 199) stands at (895, 555), inside the 960
      // x 640 target.
      a->setPosition(static_cast<float>(40 + (i % 20) * 45), static_cast<float>(60 + (i / 20) * 55));
      a->getAnimation().play("walk");
      a->update(0.01f * static_cast<float>(i));  // spread the phases
      scene_->addChild(a);
      fighters_.emplace_back(a);
    }
  }
  ~Battlefield() {
    // Fighters and scene go before the armature data and renderer they were built from.
    fighters_.clear();
    scene_.reset();
    ArmatureDataManager::getInstance()->purge();
    renderer_.reset();
    FileUtils::getInstance()->setResourceRoot(savedRoot_);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(root_, ignored);
  }

  bool ready() const { return renderer_ && fighters_.size() == static_cast<std::size_t>(kArmatures); }
  void step(float dt) {
    for (const RefPtr<Armature>& a : fighters_) a->update(dt);
  }
  Node* scene() const { return scene_.get(); }
  // Valid only after ready() has returned true, since renderer_ may be null.
  Renderer& renderer() const { return *renderer_; }

 private:
  fs::path root_;
  std::string savedRoot_;
  std::unique_ptr<Renderer> renderer_;
  RefPtr<Node> scene_;
  std::vector<RefPtr<Armature>> fighters_;
};

void BM_StepArmatures(benchmark::State& state) {
  Battlefield field;
  if (!field.ready()) {
    state.SkipWithError("fighters could not be set up");
    return;
  }
  for (auto _ : state) field.step(1.0f / 60.0f);
  // Counts armatures, not frames: ten iterations report 2,000 items.
  state.SetItemsProcessed(state.iterations() * kArmatures);
}
BENCHMARK(BM_StepArmatures)->Unit(benchmark::kMicrosecond);

void BM_DrawArmaturesNullContext(benchmark::State& state) {
  Battlefield field;
  if (!field.ready()) {
    state.SkipWithError("fighters could not be set up");
    return;
  }
  NullContext context;
  for (auto _ : state) {
    field.step(1.0f / 60.0f);  // the pose changes every frame, as in play
    field.scene()->visit(context, AffineTransform::IDENTITY);
  }
  state.SetItemsProcessed(state.iterations() * kArmatures);
}
BENCHMARK(BM_DrawArmaturesNullContext)->Unit(benchmark::kMicrosecond);

void BM_DrawArmaturesOffscreen(benchmark::State& state) {
  Battlefield field;
  if (!field.ready()) {
    state.SkipWithError("fighters could not be set up");
    return;
  }
  for (auto _ : state) {
    field.step(1.0f / 60.0f);
    field.renderer().beginFrame(Color4B::BLACK);
    field.renderer().drawScene(field.scene());
    field.renderer().endFrame();
  }
  state.SetItemsProcessed(state.iterations() * kArmatures);
}
BENCHMARK(BM_DrawArmaturesOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
