/*
 * Loads a stage's armatures and pictures behind a progress bar and a randomly picked hint.
 * create() stores the file lists and init() builds the screen, but loading starts only with
 * LoadResource(). Each loader answer passes through completed(), which moves the bar and, at the
 * last one, has deliver() schedule the call to the delegate. The delegate must be set by the time
 * that call runs. A shared flag keeps late answers from reaching a destroyed screen.
 */
#include "logic/UI/LoadingUI.h"

#include <new>

#include "common/SoundMgr.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UIHelper.h"
#include "logic/UI/Game.h"

namespace {
constexpr const char* kTag = "LoadingUI";
constexpr const char* kLayoutFile = "ui/loading_ui/loading_ui.ExportJson";
// The bar and the hint are found by tag, so these two numbers must match the layout file.
constexpr int kBarTag = 3337;
constexpr int kHintTag = 33317;
constexpr int kWidgetZ = 10;
constexpr const char* kHandOverKey = "LoadingUI.handOver";
}  // namespace

LoadingUI* LoadingUI::create(std::vector<std::string> armatureFiles, std::vector<std::string> textureFiles,
                             std::vector<std::string> audioFiles) {
  LoadingUI* ui = new (std::nothrow) LoadingUI();
  if (!ui) return nullptr;
  ui->setArmatureFiles(std::move(armatureFiles));
  ui->setTextureFiles(std::move(textureFiles));
  ui->setAudioFiles(std::move(audioFiles));
  // Not yet autoreleased at this point, so a failed init has to delete the object by hand.
  if (!ui->init()) {
    delete ui;
    return nullptr;
  }
  ui->autorelease();
  return ui;
}

// Loader callbacks hold only a weak reference to this flag, so after destruction they find it
// false or gone and leave the screen alone.
LoadingUI::~LoadingUI() { *alive_ = false; }

bool LoadingUI::init() {
  if (!engine::Layer::init()) return false;
  uiLayer_ = engine::ui::UILayer::create();
  if (!uiLayer_) return false;
  uiLayer_->scheduleUpdate();
  addChild(uiLayer_.get(), kWidgetZ);

  if (engine::ui::Widget* root = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile)) {
    root->setSize(uiLayer_->getContentSize());
    uiLayer_->addWidget(root);
    loadingBar_ = dynamic_cast<engine::ui::LoadingBar*>(engine::ui::UIHelper::seekWidgetByTag(root, kBarTag));
    hint_ = dynamic_cast<engine::ui::Text*>(engine::ui::UIHelper::seekWidgetByTag(root, kHintTag));
    if (!loadingBar_) WF_LOG_WARN(kTag, "%s: no loading bar (tag %d)", kLayoutFile, kBarTag);
    if (hint_) hint_->setText("");
  } else {
    // The stage still loads; only the screen's face is missing.
    WF_LOG_ERROR(kTag, "%s: loading screen layout missing or broken; loading without it", kLayoutFile);
  }

  engine::Random::seed(static_cast<long>(engine::Clock::wallSeconds()));
  Game* game = Game::getInstance();
  if (!game->loadingText.empty()) {
    const long pick = engine::Random::roll(static_cast<long>(game->loadingText.size()));
    if (hint_) hint_->setText(game->loadingText[static_cast<std::size_t>(pick)]);
  }
  SoundMgr::getInstance()->playBgMusice(game->changeBattleUIAudio, true);
  return true;
}

void LoadingUI::LoadResource() {
  // A second call would request everything again and upset the count that completed() compares.
  if (started_) return;
  started_ = true;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  std::vector<std::string> armaturePaths;
  for (const std::string& name : armatureFiles_) {
    if (name.empty()) continue;
    const std::string path = "armature/" + name + ".ExportJson";
    // Requested anyway: the loader answers a missing file at once, and that
    // answer counts as done.
    if (!files->isFileExist(path)) WF_ASSERT(false, ("no exsit file:" + path).c_str());
    armaturePaths.push_back(path);
  }
  std::vector<std::string> texturePaths;
  for (const std::string& name : textureFiles_) {
    if (name.empty()) continue;
    // A missing picture is dropped before counting, unlike a missing armature. Two armature names
    // and two pictures, one of them missing, give a total of 3.
    if (!files->isFileExist(name)) {
      WF_LOG_WARN(kTag, "%s: stage picture missing; not loaded", name.c_str());
      continue;
    }
    texturePaths.push_back(name);
  }
  // Settled before the first request: a cached file answers inside it.
  total_ = static_cast<int>(armaturePaths.size() + texturePaths.size());
  // With no requests no answer would ever come to trigger completed(), so the hand-over starts
  // here.
  if (total_ == 0) {
    if (loadingBar_) loadingBar_->setPercent(100);
    deliver();
    return;
  }
  const std::weak_ptr<bool> alive = alive_;
  for (const std::string& path : armaturePaths) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(path, [this, alive](float progress) {
      if (auto token = alive.lock(); token && *token) loadArmatureCompleted(progress);
    });
  }
  for (const std::string& path : texturePaths) {
    engine::TextureCache::getInstance()->addImageAsync(path, [this, alive](engine::Texture2D* texture) {
      if (auto token = alive.lock(); token && *token) loadTextureCompleted(texture);
    });
  }
}

void LoadingUI::loadArmatureCompleted(float /*progress*/) { completed("loadArmatureCompleted"); }

void LoadingUI::loadTextureCompleted(engine::Ref* /*texture*/) { completed("loadTextureCompleted"); }

// The percentage is cut to a whole number: 1 of 3 gives 33, 3 of 3 gives 100. A missing delegate
// is logged but the count goes on.
void LoadingUI::completed(const char* function) {
  ++loaded_;
  if (!delegate_) WF_LOG_ERROR(kTag, "loadingUIDelegate can't null (%s)", function);
  if (loadingBar_ && total_ > 0)
    loadingBar_->setPercent(static_cast<float>(static_cast<int>(static_cast<double>(loaded_) / total_ * 100.0)));
  if (loaded_ == total_) deliver();
}

void LoadingUI::deliver() {
  if (handedOver_) return;
  handedOver_ = true;
  // On the next frame: the last answer may come from inside LoadResource(),
  // and the delegate removes this screen.
  scheduleOnce(
      [this](float) {
        // The delegate is read when the timer fires, not when it is scheduled, so one set in
        // between is still called.
        if (delegate_) delegate_->onLoaded(this);
        else WF_ASSERT(false, "loadingUIDelegate can't null");
      },
      0.0f, kHandOverKey);
}
