// The world-map screen: the map built from the tile map's stage objects, the
// opening rule, the start-up scroll position, the top bar and its buttons.
#include "logic/UI/BigMapUILayer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "common/AdsMgr.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/Transition.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/BigWorldTipsLayer.h"
#include "logic/UI/DesktopAnswers.h"
#include "logic/UI/Game.h"
#include "logic/UI/NoticeToast.h"
#include "logic/UI/freeMoneyUILayer.h"
#include "logic/UI/startUILayer.h"
#include "logic/UI/uplevel.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"

namespace {

// Tag put on the log lines written from here.
constexpr const char* kTag = "BigMapUILayer";
// Touch listeners receive the event as a plain int, so the enum value is cast once here and
// compared in each handler.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

using engine::ui::UIHelper;
using engine::ui::Widget;

// The shop handler is the one button handler here that plays a coin sound instead of this click.
void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

// Object properties are strings; a missing or malformed number reads as 0.
int intValue(const BigMapUILayer::StageObject& object, const char* key) {
  // A key that is not there gives 0, the same value the road code reads as "no next stage".
  const auto it = object.find(key);
  if (it == object.end()) return 0;
  const char* text = it->second.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise turn a
  // good number into 0.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // With no digits at the start, end stays at text. Trailing characters are accepted, so "12a"
  // reads as 12 while "a12" reads as 0. The INT limits matter where long is wider than int:
  // 3000000000 would otherwise be cut down to a wrong stage number.
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

float floatValue(const BigMapUILayer::StageObject& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return 0.0f;
  const char* text = it->second.c_str();
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // strtof also accepts "inf" and "nan" and gives infinity on overflow. Such a value would spread
  // into the scroll percentage and the road lengths, so it reads as 0.
  return (end == text || !std::isfinite(value)) ? 0.0f : value;
}

std::string stringValue(const BigMapUILayer::StageObject& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? std::string() : it->second;
}

// A missing coordinate counts as 0, which puts the object on that edge of the map instead of
// dropping it.
engine::Vec2 positionOf(const BigMapUILayer::StageObject& object) {
  return {floatValue(object, "x"), floatValue(object, "y")};
}

// The first object of stage `sn`, or null.
const BigMapUILayer::StageObject* findObject(const BigMapUILayer::StageObjects& objects, int sn) {
  // File order decides between objects with the same number. An object without "sn" reads as 0, so
  // callers rule out 0 before they search for a next stage.
  for (const auto& object : objects) {
    if (intValue(object, "sn") == sn) return &object;
  }
  return nullptr;
}

// The stage's record, or null when the design data cannot be loaded (logged
// by the registry).
std::unique_ptr<TemplateScene> stageRecord(int sn) {
  TemplateMgr* mgr = TemplateMgr::getInstance();
  // The unique_ptr takes ownership of the record, so each call gives a record the caller may drop
  // when done.
  return std::unique_ptr<TemplateScene>(mgr ? mgr->get<TemplateScene>(sn) : nullptr);
}

// Markers are the container's children tagged with their stage; nothing else
// there carries a stage's number.
Widget* findMarker(Widget* container, int sn) {
  // The cast also turns a tagged child that is not a widget into null, so callers need a single
  // check.
  return container ? dynamic_cast<Widget*>(container->getChildByTag(sn)) : nullptr;
}

bool isOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// A layer that could not be built gives a null scene, and the caller must check for it.
engine::Scene* BigMapUILayer::createScene() {
  BigMapUILayer* layer = create();
  if (!layer) return nullptr;
  engine::Scene* scene = engine::Scene::create();
  if (scene) scene->addChild(layer);
  return scene;
}

bool BigMapUILayer::init() {
  if (!Layer::init()) return false;
  // Must run before initButton, which looks its widgets up under the root loaded here. It fails
  // for a missing layout, scroll view or container, but not for a bad map: the top bar then still
  // works beside the error message.
  if (!initScrollView()) return false;
  initButton();
  return true;
}

// ---- the map ----

bool BigMapUILayer::initScrollView() {
  uiLayer_ = engine::ui::UILayer::create();
  addChild(uiLayer_.get());
  // Without it the open stages show no ring (logged by the manager).
  engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kRingFile);

  root_ = dynamic_cast<engine::ui::Layout*>(engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile));
  if (!root_) {
    WF_LOG_ERROR(kTag, "the map screen needs the layout \"%s\"", kLayoutFile);
    return false;
  }
  uiLayer_->addWidget(root_);
  // The layout is stretched to the layer's size, whatever size it was drawn at.
  root_->setSize(uiLayer_->getContentSize());

  scrollView_ = dynamic_cast<engine::ui::ScrollView*>(UIHelper::seekWidgetByName(root_, "ScrollView"));
  if (!scrollView_) {
    WF_LOG_ERROR(kTag, "\"%s\" has no scroll view \"ScrollView\"", kLayoutFile);
    return false;
  }
  scrollView_->setBounceEnabled(true);
  for (engine::Node* child : scrollView_->getChildren()) {
    // The first child that is a widget becomes the map container; children of other kinds are
    // passed over.
    if ((container_ = dynamic_cast<Widget*>(child))) break;
  }
  if (!container_) {
    WF_LOG_ERROR(kTag, "\"%s\": the scroll view holds no map container", kLayoutFile);
    return false;
  }
  container_->setPosition(engine::Vec2::ZERO);

  // initMap has already put roads, markers and labels into the container when the map picture is
  // added here. A null map skips the sizing, so the container keeps the size from the layout.
  if (engine::TMXTiledMap* map = initMap(container_)) {
    container_->addRenderer(map, kMapZ);
    const engine::Size& tiles = map->getMapSize();
    const engine::Size& tile = map->getTileSize();
    // Map size is counted in tiles, so 60 by 20 tiles of 32 by 32 give 1920 by 640 pixels.
    // Container and scroll area must share this size, or the scroll range would not match the
    // picture.
    const engine::Size pixels(tiles.width * tile.width, tiles.height * tile.height);
    container_->setSize(pixels);
    scrollView_->setInnerContainerSize(pixels);
  }
  // Covers both failures: no readable map, and a map whose stage objects are missing.
  if (!stageMapOk_) showMapError();
  return true;
}

// Builds everything that stands on the map from its object group. A missing group still returns
// the map, so the picture shows, but stageMapOk_ is then not set and initScrollView shows the
// error.
engine::TMXTiledMap* BigMapUILayer::initMap(Widget* container) {
  engine::TMXTiledMap* map = engine::TMXTiledMap::create(kMapFile);
  if (!map) {
    WF_LOG_ERROR(kTag, "the world map \"%s\" cannot be read; no stages are shown", kMapFile);
    return nullptr;
  }
  const engine::TMXObjectGroup* group = map->getObjectGroup(kObjectGroup);
  if (!group) {
    WF_LOG_ERROR(kTag, "the world map \"%s\" has no object group \"%s\"; no stages are shown", kMapFile, kObjectGroup);
    return map;
  }
  // This list belongs to the map. It is used only while building, and the touch listeners copy
  // what they need from it.
  const StageObjects& objects = group->getObjects();
  Widget* labelTemplate = UIHelper::seekWidgetByName(root_, "Label_text");
  if (!labelTemplate) WF_LOG_WARN(kTag, "\"%s\" has no \"Label_text\"; markers go unnamed", kLayoutFile);

  // Needs only the objects and the map's width in pixels, so it can run before any marker exists.
  // The jump itself waits for onEnter.
  computeScrollJump(objects, map->getMapSize().width * map->getTileSize().width);
  for (const StageObject& object : objects) {
    initMapPath(objects, object, container);
    addMarker(object, container, labelTemplate);
  }
  // All markers must exist by now: a passed stage may open one that stands later in the object
  // list, and it is found by its tag.
  initAni(objects, container);
  // Has to follow initAni. The hints go to markers that are still untouchable, and initAni is what
  // makes the newly opened ones touchable.
  addLockHints(objects, container);
  // Set last, so it stands for a finished build with stage objects.
  stageMapOk_ = true;
  return map;
}

// Works out the scroll percentage that centres the stage being played. A stage that is not on the
// map leaves the jump settings untouched.
void BigMapUILayer::computeScrollJump(const StageObjects& objects, float mapWidth) {
  const int current = Player::getInstance()->getPlayingSceneSN();
  const float half = getContentSize().width * 0.5f;
  const StageObject* object = findObject(objects, current);
  if (!object) return;
  const float x = floatValue(*object, "x");
  if (x <= half) return;  // the map opens at its left end
  scrollJump_ = true;
  // Past the first half screen, so x < M - W/2 also means M > W: no zero divisor.
  scrollJumpPercent_ = x >= mapWidth - half ? 100.0f : (x - half) * 100.0f / (mapWidth - 2.0f * half);
}

// Builds one stage button with its name below it, and sets it to passed or locked. Stages that are
// open but not yet won start out locked here and are opened by initAni.
void BigMapUILayer::addMarker(const StageObject& object, Widget* container, Widget* labelTemplate) {
  const int sn = intValue(object, "sn");
  const std::string selected = stringValue(object, "selected");
  engine::ui::Button* marker = engine::ui::Button::create();
  marker->setTouchEnabled(true);
  // Textures come first because the label position, the lock hint and the ring all measure the
  // marker's content size later.
  marker->loadTextures(stringValue(object, "normal"), selected, stringValue(object, "disabled"),
                       engine::ui::TextureResType::LOCAL);
  marker->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  marker->setPosition(positionOf(object));
  // The tag is the stage number. findMarker searches by it and GuanKaCallback reads it back to
  // know which stage was tapped.
  marker->setTag(sn);
  marker->addTouchEventListener([this](engine::Ref* sender, int type) { GuanKaCallback(sender, type); });
  container->addChild(marker, kMarkerZ);

  if (labelTemplate) {
    Widget* label = labelTemplate->clone();
    if (auto* text = dynamic_cast<engine::ui::Text*>(label)) {
      const std::unique_ptr<TemplateScene> stage = stageRecord(sn);
      // The text is set before the label is measured, as its size depends on it. A stage without a
      // record gets an empty name.
      text->setText(stage ? stage->showName : std::string());
    }
    label->setTag(kLabelTag);
    label->setVisible(true);  // the template itself stays hidden in the layout
    // Centred just below the marker: the marker's centre, moved down by half
    // the marker and half the label.
    const engine::Size& m = marker->getContentSize();
    const engine::Size& l = label->getContentSize();
    // Child positions count from the marker's lower left corner. For a marker of 100 by 80 and a
    // label 30 high this gives (50, 40 - 55) = (50, -15), so the label's top meets the marker's
    // lower edge.
    label->setPosition(m.width * 0.5f, m.height * 0.5f - (m.height * 0.5f + l.height * 0.5f));
    marker->addChild(label, kLabelZ);
  }

  if (findSN(sn)) {
    // A passed stage wears its "selected" picture as the normal one, which sets it apart from a
    // stage that is merely open.
    marker->loadTextureNormal(selected, engine::ui::TextureResType::LOCAL);
  } else {
    // The locked state. showNextBtn reverses both settings, so a change here needs the matching
    // change there.
    marker->setBright(false);
    marker->setTouchEnabled(false);
  }
}

// Gives each locked stage a tap target that explains how to open it.
void BigMapUILayer::addLockHints(const StageObjects& objects, Widget* container) {
  for (const StageObject& object : objects) {
    const int sn = intValue(object, "sn");
    Widget* marker = findMarker(container, sn);
    // Touchable means passed or already opened, so no hint is needed.
    if (!marker || marker->isTouchEnabled()) continue;
    // The stages whose road leads here; the first one named is the one to win.
    std::string before;
    for (const StageObject& other : objects) {
      // Either road of the other stage may lead here. The search ends at the first match even if
      // that stage has no name, and the general sentence is used then.
      if (intValue(other, "next0") != sn && intValue(other, "next1") != sn) continue;
      const std::unique_ptr<TemplateScene> stage = stageRecord(intValue(other, "sn"));
      if (stage && !stage->showName.empty()) before = stage->showName;
      break;
    }
    const std::unique_ptr<TemplateScene> self = stageRecord(sn);
    const std::string name = self ? self->showName : std::string("This stage");
    // If stage 3 is locked and the road to it comes from a stage named "Farm", the toast begins
    // "Win Farm first". With no named stage before it, the toast only says that it opens later.
    const std::string text = before.empty() ? name + " opens as the trail goes on."
                                            : "Win " + before + " first: its trail leads to " + name + ".";
    // The locked marker ignores touches, so a separate layout of the same size and centre receives
    // the tap.
    engine::ui::Layout* hint = engine::ui::Layout::create();
    hint->setName("lock_hint");
    hint->setSize(marker->getContentSize());
    hint->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    hint->setPosition(marker->getPosition());
    hint->setTouchEnabled(true);
    // The text is captured by value because the listener runs long after this loop's strings are
    // gone.
    hint->addTouchEventListener([this, text](engine::Ref*, int type) {
      if (type != kTouchEnded) return;
      playClick();
      NoticeToast::show(text);
    });
    // One step below the markers, so a hint does not cover a marker.
    container->addChild(hint, kMarkerZ - 1);
  }
}

// Draws the roads that leave one stage, at most one for each "next" key unless several objects
// share the target's number. Targets are looked up among the objects, not the markers, so the
// target's marker need not exist yet.
void BigMapUILayer::initMapPath(const StageObjects& objects, const StageObject& object, Widget* container) {
  Widget* pathTemplate = UIHelper::seekWidgetByName(root_, "img_path");
  if (!pathTemplate) return;
  const engine::Vec2 from = positionOf(object);
  for (const char* key : {"next0", "next1"}) {
    const int next = intValue(object, key);
    // 0 stands for no road, and also for a missing or malformed value.
    if (next == 0) continue;
    for (const StageObject& target : objects) {
      if (intValue(target, "sn") != next) continue;
      const engine::Vec2 d = positionOf(target) - from;
      Widget* line = pathTemplate->clone();
      // Markers are found by their stage's tag; a line must never answer.
      line->setTag(engine::Node::INVALID_TAG);
      line->setVisible(true);
      // Anchored at the middle of its left edge, the line starts at this stage's centre and both
      // turns and stretches from there.
      line->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
      line->setPosition(from);
      // atan2 measures counter-clockwise in radians, while the rotation is in degrees and runs
      // clockwise, hence the minus. For d = (300, 400) the angle is about 53.13 degrees, so the
      // line is set to -53.13.
      line->setRotation(-std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>);
      if (auto* image = dynamic_cast<engine::ui::ImageView*>(line)) image->setScale9Enabled(true);
      // The length is the straight distance between the two centres: (300, 400) gives 500.
      line->setSize(engine::Size(std::hypot(d.x, d.y), kLineThickness));
      // Above the map picture (z 0, added after the lines), below the markers.
      container->addChild(line, kLineZ);
    }
  }
}

// Opens the stages that can be played next. With nothing passed that is the first stage; otherwise
// it is each unpassed stage a passed one leads to. With 1 and 2 passed and roads 1 to 2 to 3,
// stage 2 is skipped as passed and 3 opens.
void BigMapUILayer::initAni(const StageObjects& objects, Widget* container) {
  const std::vector<int>& passed = Player::getInstance()->getPassedRounds();
  if (passed.empty()) {
    if (const StageObject* first = findObject(objects, kFirstStageSN)) {
      playAni(container, positionOf(*first), kFirstStageSN);
      showNextBtn(container, kFirstStageSN);
    }
    return;
  }
  for (const int sn : passed) {
    const StageObject* object = findObject(objects, sn);
    // A passed stage that has no object on this map opens nothing.
    if (!object) continue;
    // Read both before opening: opening does not change the objects.
    const int next0 = intValue(*object, "next0");
    const int next1 = intValue(*object, "next1");
    showAni(objects, container, next0);
    showAni(objects, container, next1);
  }
}

// Opens one stage with ring and touch, unless there is no such road, the stage is already passed,
// or it is not on the map.
void BigMapUILayer::showAni(const StageObjects& objects, Widget* container, int sn) {
  if (sn == 0 || findSN(sn)) return;
  const StageObject* object = findObject(objects, sn);
  if (!object) return;
  playAni(container, positionOf(*object), sn);
  showNextBtn(container, sn);
}

void BigMapUILayer::playAni(Widget* container, const engine::Vec2&, int sn) {
  Widget* marker = findMarker(container, sn);
  if (!marker) return;
  engine::Armature* ring = engine::Armature::create(kRingArmature);
  if (!ring) return;  // logged by the armature
  ring->getAnimation().playWithIndex(0);
  const float ringWidth = ring->getContentSize().width;
  // Scaled evenly so the ring is as wide as the marker: a marker of 120 and a ring of 80 give 1.5.
  // An empty ring keeps its scale, which avoids a division by zero.
  if (ringWidth > 0.0f) ring->setScale(marker->getContentSize().width / ringWidth);
  const engine::Size& m = marker->getContentSize();
  ring->setPosition(m.width * 0.5f, m.height * 0.5f);
  // The ring is a renderer of the marker, placed in the marker's own coordinates, so it moves with
  // it when the map scrolls.
  marker->addRenderer(ring, kRingZ);
}

// Lifts the locked state that addMarker set.
void BigMapUILayer::showNextBtn(Widget* container, int sn) {
  if (Widget* marker = findMarker(container, sn)) {
    marker->setBright(true);
    marker->setTouchEnabled(true);
  }
}

// True when the stage has been passed. An open stage that is not yet won gives false.
bool BigMapUILayer::findSN(int sn) const {
  const std::vector<int>& passed = Player::getInstance()->getPassedRounds();
  return std::find(passed.begin(), passed.end(), sn) != passed.end();
}

// Reveals a message already in the layout. If that is missing too, the log is the only trace.
void BigMapUILayer::showMapError() {
  if (Widget* message = UIHelper::seekWidgetByName(root_, kMapErrorLabel)) message->setVisible(true);
  else WF_LOG_WARN(kTag, "\"%s\" has no \"%s\" to explain the empty map", kLayoutFile, kMapErrorLabel);
}

void BigMapUILayer::GuanKaCallback(engine::Ref* sender, int type) {
  // Gets each touch event, not just the end, so it must stay above the early return.
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  const auto* marker = dynamic_cast<engine::Node*>(sender);
  if (!marker || !getParent()) return;
  // The dialog becomes a sibling of this layer, not its child, so it does not go away with the
  // layer alone. That is why a parent is required above.
  if (BigWorldTipsLayer* dialog = BigWorldTipsLayer::create(marker->getTag())) getParent()->addChild(dialog, kDialogZ);
}

// ---- the top bar ----

void BigMapUILayer::initButton() {
  // A missing widget is logged and passed on as null. The wiring helpers ignore null, so a gap in
  // the layout costs one button and not the whole screen.
  const auto find = [this](const char* name) {
    Widget* widget = UIHelper::seekWidgetByName(root_, name);
    if (!widget) WF_LOG_WARN(kTag, "\"%s\" has no \"%s\"", kLayoutFile, name);
    return widget;
  };
  using Handler = void (BigMapUILayer::*)(engine::Ref*, int);
  // Leaves the widget's touch setting as the layout has it; wireTouchable also switches it on.
  const auto wire = [this](Widget* widget, Handler handler) {
    if (!widget) return;
    widget->addTouchEventListener([this, handler](engine::Ref* sender, int type) { (this->*handler)(sender, type); });
  };
  const auto wireTouchable = [&wire](Widget* widget, Handler handler) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    wire(widget, handler);
  };

  wire(find("btn_upLevel"), &BigMapUILayer::btn_upLevelCallback);
  wire(find("btn_start"), &BigMapUILayer::btn_startCallback);
  // The back key goes back to the title, as the back button does.
  BackKey::bind(this, find("btn_start"));
  wireTouchable(find("shop"), &BigMapUILayer::btn_shopCallback);

  energyLabel_ = dynamic_cast<engine::ui::TextAtlas*>(find("LabelAtlas_jingli"));
  // Fills the label at once and records the shown value, which update compares against.
  change_jingli();
  moneyLabel_ = dynamic_cast<engine::ui::TextAtlas*>(find("LabelAtlas_money"));
  change_money();

  wireTouchable(find("Button_add_money"), &BigMapUILayer::btn_shopCallback);
  wireTouchable(find("btnMoreGame"), &BigMapUILayer::btnMoreGameCallback);
  wireTouchable(find("btnScore"), &BigMapUILayer::btnScoreCallback);

  // Shown and touchable: it is how a player short of money finds the
  // free-money dialog (the upgrade screen's money-missing notice leads there too).
  wireTouchable(find("btn_free"), &BigMapUILayer::btn_freeCallback);
  // Starts the per-frame check in update, after both labels have their first values.
  scheduleUpdate();
}

void BigMapUILayer::change_money() {
  // Recorded before the label check and without the display limit. Otherwise a missing label, or
  // money above the limit, would look like a change in each frame.
  shownMoney_ = Player::getInstance()->getMoney();
  if (!moneyLabel_) return;
  // Room enough for any 32-bit int: sign, ten digits and the closing zero take 12 characters.
  char text[16];
  std::snprintf(text, sizeof text, "%d", std::min(shownMoney_, kMoneyShownMax));
  moneyLabel_->setStringValue(text);
}

void BigMapUILayer::change_jingli() {
  shownEnergy_ = Player::getInstance()->getPlayerEnergy();
  if (!energyLabel_) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", shownEnergy_);
  energyLabel_->setStringValue(text);
}

// Compares by polling, so money or energy changed elsewhere reaches the labels without a call to
// this layer.
void BigMapUILayer::update(float) {
  const Player* player = Player::getInstance();
  if (player->getMoney() != shownMoney_) change_money();
  if (player->getPlayerEnergy() != shownEnergy_) change_jingli();
}

void BigMapUILayer::onEnter() {
  Layer::onEnter();
  SoundMgr::getInstance()->playBgMusice(Game::getInstance()->uiBGMusic, true);
  // The jump waits until the layer is entered, so a setScrollJump made after init still counts.
  // The flag is not cleared here, so entering again repeats the jump.
  if (scrollJump_ && scrollView_) scrollView_->jumpToPercentHorizontal(scrollJumpPercent_);
  AdsMgr::getInstance()->showBannerAd();
}

void BigMapUILayer::onExit() {
  // Pairs with showBannerAd in onEnter, so the banner is up only while this layer is on stage.
  AdsMgr::getInstance()->removeBannerAd();
  Layer::onExit();
}

void BigMapUILayer::btn_upLevelCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  // Built before the tutorial is touched: if it fails, the step is unchanged and the player stays
  // on the map.
  engine::Scene* scene = createUpgradeScene();
  if (!scene) return;
  TeachLayer* teach = TeachLayer::getInstance();
  // The map's own steps only lead on to the upgrade screen's.
  if (isOneOf(teach->getCurrTeachStep(), {11, 21, 51, 61})) teach->EndStep();
  // The step is read again because EndStep may have moved it on. At one of these steps the teach
  // layer runs it and goes onto the new scene, as the map's scene is about to be replaced.
  if (isOneOf(teach->getCurrTeachStep(), {12, 22, 52, 62})) {
    teach->ExcuteStep();
    scene->addChild(teach);
  }
  replaceWithFade(scene);
}

// Hands the current scroll position to the upgrade screen. -1 lies outside 0 to 100 and marks that
// there is no scroll view. The result may be null.
engine::Scene* BigMapUILayer::createUpgradeScene() const {
  const float percent = scrollView_ ? scrollView_->getScrolledPercentHorizontal() : -1.0f;
  engine::Scene* scene = uplevel::createScene(percent);
  if (!scene) WF_LOG_ERROR(kTag, "the upgrade screen could not be built; the map stays");
  return scene;
}

// Replaces the position computeScrollJump found, and takes effect at the next onEnter.
// Out-of-range values are clamped, so -1 opens the map at its left end.
void BigMapUILayer::setScrollJump(float percent) {
  scrollJump_ = true;
  scrollJumpPercent_ = std::clamp(percent, 0.0f, 100.0f);
}

void BigMapUILayer::btn_startCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  if (engine::Scene* scene = startUILayer::createScene()) replaceWithFade(scene);
  else WF_LOG_ERROR(kTag, "the title screen could not be built; the map stays");
}

// Serves both the shop button and the add-money button.
void BigMapUILayer::btn_shopCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  const std::vector<std::string>& coins = Game::getInstance()->moneyAudio;
  // The list may be empty, and front() on an empty vector is undefined.
  if (!coins.empty()) SoundMgr::getInstance()->playEffect(coins.front(), false);
  DesktopAnswers::show(DesktopAnswers::Topic::Shop);
}

void BigMapUILayer::btnMoreGameCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  AdsMgr::getInstance()->javaLinkToMoreGame();
}

void BigMapUILayer::btnScoreCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  AdsMgr::getInstance()->javaLinkToScore();
}

void BigMapUILayer::btn_freeCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  // This dialog is a child of the layer, unlike the stage dialog, and so leaves together with it.
  if (freeMoneyUILayer* dialog = freeMoneyUILayer::create()) addChild(dialog, kDialogZ);
}

// Both callers check the scene for null first. The director receives the fade, which wraps the new
// scene.
void BigMapUILayer::replaceWithFade(engine::Scene* scene) {
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
}
