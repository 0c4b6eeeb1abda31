#include "logic/BattleScene.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "logic/ArmatureFiles.h"
#include "logic/BackgroundLayer.h"
#include "logic/BattleHud.h"
#include "logic/BattleLayer.h"
#include "logic/Enemy.h"
#include "logic/Enemylist.h"
#include "logic/Hero.h"
#include "logic/Player.h"
#include "logic/Records.h"
#include "logic/SharedArmatures.h"
#include "logic/TeachLayer.h"

namespace {
constexpr const char* kTag = "BattleScene";
constexpr int kTutorialStage = 30035;
constexpr int kTutorialStep = 41;
constexpr int kTutorialZ = 500;
constexpr int kBattleUIZ = 5;
constexpr int kSuperSkillZ = 4;

bool exists(const std::string& file) { return engine::FileUtils::getInstance()->isFileExist(file); }
}  // namespace

std::vector<std::string> BattleScene::loadingArmatures() const {
  // The shared ones first: the title starts without them.
  std::vector<std::string> files = sharedArmatures::names();
  appendArmatureFiles(files, Player::getInstance()->getAllArmatureFilename());
  const std::unique_ptr<Enemylist> list(buildRecord<Enemylist>(enemyList));
  appendArmatureFiles(files, list->getAllArmatureFilename());
  return files;
}

std::vector<std::string> BattleScene::loadingTextures() const {
  // far1 and back are optional bands: ask the loader only for what the stage has, so a stage
  // without them logs nothing.
  std::vector<std::string> files = {picture("/far0.png"), picture("/battle.png"), picture("/near.png")};
  for (const char* optional : {"/back.png", "/far1.png"})
    if (exists(picture(optional))) files.push_back(picture(optional));
  return files;
}

bool BattleScene::init() {
  if (!engine::Scene::init()) return false;
  loadingUI_ = LoadingUI::create(loadingArmatures(), loadingTextures(), {});
  if (!loadingUI_) {
    // Nothing to show while loading: build the battle straight away.
    WF_LOG_ERROR(kTag, "stage %d: no loading screen; the battle is built without one", sn);
    scheduleOnce([this](float) { onLoaded(nullptr); }, 0.0f, "BattleScene.build");
    return true;
  }
  loadingUI_->setLoadingUIDelegate(this);
  addChild(loadingUI_);
  loadingUI_->LoadResource();
  return true;
}

void BattleScene::placeBand(BackgroundLayer* band, float height, float y, float factor) {
  const float pictureHeight = band->getBackgroundSprite()->getBoundingBox().size.height;
  // A blank band (missing picture) has no height to scale by.
  if (pictureHeight > 0) band->setScale(height / pictureHeight);
  band->setPosition(0, y);
  band->setMoveSpeedScale(factor);
  band->setIsAutoLoop(true);
}

void BattleScene::showWeaponStep(TeachLayer* teach) {
  // One gun (its second was swapped out at the loadout) leaves nothing to
  // switch to: the step's hole would sit over an empty place in the weapon
  // column with the battle paused under it, so it ends unseen.
  Hero* hero = battleLayer_->getHero();
  if (!hero || hero->getWeapons().size() < 2) {
    WF_LOG_INFO(kTag, "tutorial step %d: the hero carries one gun, nothing to switch to; it ends unseen",
                teach->getCurrTeachStep());
    teach->EndStep();
    return;
  }
  teach->ExcuteStep();
  battleLayer_->pasue();
  if (teach->getParent()) teach->removeFromParent();
  addChild(teach, kTutorialZ);
}

void BattleScene::onLoaded(LoadingUI* ui) {
  if (battleLayer_) return;  // built once
  BackgroundLayer* back = exists(picture("/back.png")) ? BackgroundLayer::create(picture("/back.png")) : nullptr;

  if (!exists(picture("/far0.png"))) WF_ASSERT(false, "not find far png");
  BackgroundLayer* far = exists(picture("/far1.png"))
                             ? BackgroundLayer::create(picture("/far0.png"), picture("/far1.png"))
                             : BackgroundLayer::create(picture("/far0.png"));

  battleLayer_ = BattleLayer::create(this);

  if (!exists(picture("/battle.png"))) WF_ASSERT(false, "not find battle png");
  BackgroundLayer* ground = BackgroundLayer::create(picture("/battle.png"));
  BackgroundLayer* nearBand = BackgroundLayer::create(picture("/near.png"));

  if (back) placeBand(back, 320, 320, 0.05f);
  if (far) placeBand(far, back ? 320.0f : 480.0f, 160, 0.15f);
  if (ground) placeBand(ground, 320, 0, 1.0f);
  if (nearBand) placeBand(nearBand, 160, 0, 1.5f);

  multiLayer_ = engine::Layer::create();
  for (engine::Node* layer : {static_cast<engine::Node*>(back), static_cast<engine::Node*>(far),
                              static_cast<engine::Node*>(ground), static_cast<engine::Node*>(battleLayer_),
                              static_cast<engine::Node*>(nearBand)})
    if (layer) multiLayer_->addChild(layer, 0);
  addChild(multiLayer_);
  if (battleLayer_) battleLayer_->setWorldLayer(multiLayer_);

  battleUILayer_ = battle_hud::createBattleUILayer(this, battleLayer_);
  if (battleUILayer_) addChild(battleUILayer_, kBattleUIZ);
  superSkillLayer_ = battle_hud::createSuperSkillLayer(battleLayer_);
  if (superSkillLayer_) addChild(superSkillLayer_, kSuperSkillZ);
  if (battleLayer_) {
    battleLayer_->setBattleUILayer(battleUILayer_);
    battleLayer_->setSuperSkillLayer(superSkillLayer_);
  }

  TeachLayer* teach = TeachLayer::getInstance();
  if (sn == kTutorialStage && teach->getCurrTeachStep() == kTutorialStep && battleLayer_) showWeaponStep(teach);

  if (ui) {
    // Kept alive to the end of the frame: this runs inside its own callback.
    ui->retain();
    ui->setVisible(false);
    ui->removeFromParent();
    ui->autorelease();
  }
  loadingUI_ = nullptr;
}

