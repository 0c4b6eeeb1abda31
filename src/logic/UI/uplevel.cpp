// The upgrade screen: building the pages and their cards, the carousel and
// its snap, the tabs, the level-ups, purchases and unlocks, and the way back.
#include "logic/UI/uplevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <type_traits>

#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/Transition.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "logic/Player.h"
#include "logic/SharedArmatures.h"
#include "logic/TeachLayer.h"
#include "logic/UI/ArsenalTexts.h"
#include "logic/UI/Backdrop.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/ModalDialog.h"
#include "logic/UI/lock_layer.h"
#include "logic/UI/money_not_enough.h"
#include "logic/UI/weapon_info_layer.h"
#include "template/TemplateMgr.h"

namespace {

// Builds the cards for weapons, equipment, items and heroes and lays each page out on an ellipse
// that a sideways drag turns. A card carries an EntryData as its user object, so a button handler
// climbs from the tapped widget with entryOf and reads what it acts on with dataOf. The page
// builders fill entries_ and place the cards with init_round; drags and the snap call it again
// with new angles. A purchase changes the object, pays, then refreshes the card, while update
// notices the new sums. snapStep_ and switching_ keep a drag from starting while something still
// moves.
constexpr const char* kTag = "uplevel";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
// A page is shown while its y is below this.
constexpr float kShownBelow = 20.0f;
// The page switch: the new page slides in after this, the tabs wake after that.
constexpr float kSlideInDelay = 0.5f;
constexpr float kTabsWakeDelay = 0.6f;
// rememberFront goes by where the pages stand, so its first run waits this long for the opening
// "hero2" action.
constexpr float kRememberFrontDelay = 0.6f;
constexpr const char* kSnapKey = "uplevel.snap";
constexpr const char* kMoneyDialogName = "money_not_enough";
// Parked entries of a long page wait out of sight.
const engine::Vec2 kParked(100.0f, 1000.0f);
// Card geometry: the icon sits a little above the card's middle; an item's
// count at its lower right.
constexpr float kIconRise = 30.0f;
const engine::Vec2 kCountOffset(70.0f, -40.0f);
constexpr int kCoverZ = 1, kIconZ = 2, kPanelZ = 3, kBarZ = 4, kLockZ = 5;

using engine::ui::UIHelper;
using engine::ui::Widget;

void playClick() { ModalDialog::playClickSound(); }

// A missing widget is passed over: the screen then lacks that button's action but still opens.
template <class Fn>
void wire(Widget* widget, Fn fn) {
  if (widget) widget->addTouchEventListener(fn);
}

void setLabel(Widget* root, const char* name, const std::string& text) {
  if (auto* label = dynamic_cast<engine::ui::Text*>(UIHelper::seekWidgetByName(root, name))) label->setText(text);
}

void setAtlas(Widget* label, int value) {
  if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(label)) atlas->setStringValue(std::to_string(value));
}

// Changes look and touch together. isTouchEnabled is later read as the test for "can be pressed",
// by runTeachStepIfUsable and by onEnter, so a button must not be switched off by its look alone.
void setUsable(Widget* button, bool usable) {
  if (!button) return;
  button->setBright(usable);
  button->setTouchEnabled(usable);
}

bool isOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Returns the listed object itself, not a copy, so a level set on it changes the player's own
// piece. Null means he does not have it, which is how the page builders decide on a lock.
template <class Owned>
Owned* ownedWithSN(engine::RefVector<Owned>& owned, int sn) {
  for (Owned* object : owned)
    if (object && object->getSN() == sn) return object;
  return nullptr;
}

}  // namespace

// ---- carousel geometry ----

namespace carousel {

// Brings an index into 0..n-1, negative ones too: % keeps the sign of the dividend, so -2 with n =
// 10 gives -2 first and then 8. An empty list gives 0 instead of a division by zero.
int wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

// Gives the entries to show and their angles, with entry 0 at `angle`. Up to kShownAtOnce entries
// share the circle evenly, three of them 120 degrees apart. Longer lists keep 45 degrees between
// neighbours and show a window that moves with the drag; entries absent from the result stay
// parked.
std::vector<Pose> poses(int n, float angle, float lastDrag) {
  std::vector<Pose> out;
  if (n <= 0) return out;
  if (n <= kShownAtOnce) {
    const float step = 2.0f * kPi / static_cast<float>(n);
    for (int i = 0; i < n; ++i) out.push_back({i, angle + static_cast<float>(i) * step});
    return out;
  }
  // Every 45 degrees of drag brings the next entry in from the back.
  const int b = static_cast<int>(lastDrag / 3.0f / 45.0f);
  // Entry j, counted round the list, stands at angle + j * 45 degrees, and b shifts which j are in
  // view. With ten entries, eight shown and a drag of 270, b is 270 / 3 / 45 = 2: k = 0 gives
  // entry 8 at 90 degrees before `angle`, k = 2 gives entry 0 at `angle` itself.
  for (int k = 0; k < kShownAtOnce; ++k) {
    // The second half is counted backwards from entry 0 and so takes the end of the list: with ten
    // entries, eight shown and b = 0, k = 4..7 gives entries 6..9, while 4 and 5 stay hidden.
    const int index = k < 4 ? wrap(n - b + k, n) : wrap(n - b + k - kShownAtOnce, n);
    out.push_back({index, angle + static_cast<float>(k - b) * 45.0f * kDegree});
  }
  return out;
}

// -90 degrees is the lowest point and the front of the carousel, since the entry with the smallest
// y counts as nearest.
engine::Vec2 position(float theta) { return {kRadiusX * std::cos(theta), kRadiusY * std::sin(theta)}; }

// 1 at the front (y = -kRadiusY), 0.5 at the sides and 0 at the back; init_round takes powers of
// it.
float depth(float y) { return std::fabs(kRadiusY - y) / (2.0f * kRadiusY); }

// The turn, in radians, that brings the front entry to exactly -90 degrees. The arc cosine gives
// the distance and the side gives the sign: at -60 degrees the ratio is 0.866, c is 30 degrees and
// x is positive, so the turn is -30. The clamp keeps a ratio rounded just above 1 from making acos
// return NaN.
float snapCorrection(const engine::Vec2& front) {
  const float c = std::acos(std::clamp(std::fabs(front.y) / kRadiusY, 0.0f, 1.0f));
  return front.x > 0.0f ? -c : c;
}

}  // namespace carousel

// ---- entries ----

class uplevel::EntryData : public engine::Ref {
 public:
  EntryData(engine::Ref* what, Widget* descPanel, Widget* actionBar, bool isOwned)
      : object(what), panel(descPanel), bar(actionBar), owned(isOwned) {}
  // Keeps the object alive with the card. A locked piece is not in the player's lists, so nothing
  // there would hold it.
  engine::RefPtr<engine::Ref> object;
  Widget* panel;  // children of the entry
  // Both pointers are null on hero cards, which is why rememberFront and frontButton test them.
  Widget* bar;
  // False while the lock is on the card; callback_lock_btn_yes turns it true, and raiseLevel
  // refuses the card until then.
  bool owned;
};

// Climbs from a tapped widget to the card around it, known by the EntryData it carries. Null, or a
// widget outside the cards, gives null and the handlers stop there. Giving a card another user
// object would make it impossible to find.
Widget* uplevel::entryOf(engine::Node* widget) {
  for (engine::Node* node = widget; node; node = node->getParent())
    if (auto* w = dynamic_cast<Widget*>(node); w && dynamic_cast<EntryData*>(w->getUserObject())) return w;
  return nullptr;
}

uplevel::EntryData* uplevel::dataOf(Widget* entry) {
  return entry ? dynamic_cast<EntryData*>(entry->getUserObject()) : nullptr;
}

// ---- building ----

engine::Scene* uplevel::createScene(float mapScrollPercent) {
  uplevel* layer = create();
  if (!layer) return nullptr;
  // Only stored here; btn_map_Callback hands it to the new map on the way back.
  layer->setMapScrollPercent(mapScrollPercent);
  engine::Scene* scene = engine::Scene::create();
  if (scene) scene->addChild(layer);
  return scene;
}

bool uplevel::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(false);

  uiLayer_ = engine::ui::UILayer::create();
  addChild(uiLayer_.get(), -1);
  // Without it the hero card shows no glow (logged by the manager).
  engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kGlowFile);
  root_ = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root_) {
    WF_LOG_ERROR(kTag, "the upgrade screen needs the layout \"%s\"", kLayoutFile);
    return false;
  }
  uiLayer_->addWidget(root_);
  const engine::Size size = getContentSize();
  root_->setSize(size);
  // The screen is laid out for 960 points; wider windows keep it centred.
  if (Widget* main = UIHelper::seekWidgetByName(root_, "Panel_main")) main->setPositionX((size.width - 960.0f) / 2);
  coverWithBackdrop(UIHelper::seekWidgetByName(root_, "img_bg"), getContentSize());

  // Each tag has to turn up as a page or as a template. A missing one ends init here, so the page
  // builders below can use the pages and the hero template without testing them.
  for (const int tag : {kWeaponPage, kEquipPage, kItemPage, kHeroPage, kEntryTemplate, kHeroTemplate})
    if (!getPage(tag) && !templateWidget(tag)) {
      WF_LOG_ERROR(kTag, "\"%s\" has no widget with tag %d", kLayoutFile, tag);
      return false;
    }

  wire(UIHelper::seekWidgetByTag(root_, kBackTag), [this](engine::Ref* s, int t) { btn_map_Callback(s, t); });
  wire(UIHelper::seekWidgetByName(root_, "Button_add_money_0"),
       [this](engine::Ref* s, int t) { button_add_moneyCallback(s, t); });
  initTabs();
  moneyLabel_ = dynamic_cast<engine::ui::TextAtlas*>(UIHelper::seekWidgetByName(root_, "LabelAtlas_money_0"));
  energyLabel_ = dynamic_cast<engine::ui::TextAtlas*>(UIHelper::seekWidgetByName(root_, "LabelAtlas_jingli_0"));
  chang_money();
  chang_jingli();

  initWeaponPage();
  initEquipPage();
  initItemPage();
  initHeroPage();

  scheduleUpdate();
  engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, "hero2");
  shownPageName_ = "hero";
  scheduleOnce([this](float) { rememberFront(); }, kRememberFrontDelay, "uplevel.front");
  setKeypadEnabled(true);
  return true;
}

void uplevel::initTabs() {
  // In step with kTabTags: tab i opens kPages[i]. The page travels as the tab's user object, where
  // buttonSwitch reads its target.
  static constexpr int kPages[4] = {kHeroPage, kEquipPage, kWeaponPage, kItemPage};
  for (int i = 0; i < 4; ++i) {
    Widget* tab = UIHelper::seekWidgetByTag(root_, kTabTags[i]);
    if (!tab) {
      WF_LOG_WARN(kTag, "\"%s\" has no tab %d", kLayoutFile, kTabTags[i]);
      continue;
    }
    tab->setTouchEnabled(true);
    tab->setUserObject(getPage(kPages[i]));
    wire(tab, [this](engine::Ref* s, int t) { buttonSwitch(s, t); });
    tabs_.push_back(tab);
  }
  // The first tab starts selected.
  const auto* selected = dynamic_cast<engine::ui::ImageView*>(
      UIHelper::seekWidgetByName(root_, "btnPressedTexture") ? UIHelper::seekWidgetByName(root_, "btnPressedTexture")->getChildren().front()
                                                               : nullptr);
  if (auto* first = tabs_.empty() ? nullptr : dynamic_cast<engine::ui::Button*>(tabs_.front()); first && selected)
    first->loadTextureNormal(selected->getTextureName(), selected->getTextureType());
}

// Searches inside Panel_pages only, so a widget elsewhere in the layout with the same tag is not
// taken for a page.
Widget* uplevel::getPage(int tag) const {
  Widget* pages = UIHelper::seekWidgetByName(root_, "Panel_pages");
  return pages ? UIHelper::seekWidgetByTag(pages, tag) : nullptr;
}

Widget* uplevel::templateWidget(int tag) const {
  Widget* templates = UIHelper::seekWidgetByName(root_, "Panel_templates");
  return templates ? UIHelper::seekWidgetByTag(templates, tag) : nullptr;
}

Widget* uplevel::templateWidget(const char* name) const {
  Widget* templates = UIHelper::seekWidgetByName(root_, "Panel_templates");
  return templates ? UIHelper::seekWidgetByName(templates, name) : nullptr;
}

// Assembles a weapon, equipment or item card from clones of the templates, so a card can change
// without touching the others. Callers then wire the bar's buttons and refresh the texts. Null
// means a template is missing, and the builders stop there, since the next card would need the
// same one.
Widget* uplevel::addCard(Widget* page, engine::Ref* object, const std::string& icon, int panelTemplate,
                         const char* barTemplate, bool owned) {
  Widget* source = templateWidget(kEntryTemplate);
  Widget* panelSource = templateWidget(panelTemplate);
  Widget* barSource = templateWidget(barTemplate);
  if (!source || !panelSource || !barSource) {
    WF_LOG_ERROR(kTag, "\"%s\" lacks a card template (18, %d or \"%s\")", kLayoutFile, panelTemplate, barTemplate);
    return nullptr;
  }
  Widget* entry = source->clone();
  entry->setVisible(true);
  const engine::Size size = entry->getContentSize();
  const engine::Vec2 middle(size.width / 2, size.height / 2);

  engine::ui::ImageView* picture = engine::ui::ImageView::create(icon, engine::ui::TextureResType::PLIST);
  picture->setName("icon_xok");
  picture->setPosition(middle + engine::Vec2(0.0f, kIconRise));
  entry->addChild(picture, kIconZ);

  // An invisible cover over the whole card, so a touch anywhere on it is the card's.
  Widget* cover = Widget::create();
  cover->setName("cover");
  cover->setSize(size);
  cover->setAnchorPoint(engine::Vec2::ZERO);
  cover->setOpacity(0);
  cover->setTouchEnabled(true);
  wire(cover, [this](engine::Ref* s, int t) { center_icon_callback(s, t); });
  entry->addChild(cover, kCoverZ);

  Widget* panel = panelSource->clone();
  panel->setVisible(false);  // shown on the front card
  entry->addChild(panel, kPanelZ);
  Widget* bar = barSource->clone();
  bar->setVisible(true);
  bar->setPosition(engine::Vec2::ZERO);
  entry->addChild(bar, kBarZ);

  entry->setUserObject(new EntryData(object, panel, bar, owned));
  entry->getUserObject()->release();  // the entry holds the one reference
  page->addChild(entry);
  // entries_ holds plain pointers in carousel order, while the page owns the cards; a card taken
  // off the page has to leave this list too.
  entries_[page->getTag()].push_back(entry);
  return entry;
}

// Call after addCard, as the lock takes its place from the "icon_xok" picture. It has to be inside
// the card: icon_disable_callback climbs from it to learn what is locked.
void uplevel::addLock(Widget* entry) {
  auto* source = dynamic_cast<engine::ui::ImageView*>(templateWidget(kLockTemplate));
  if (!source) return;
  engine::ui::ImageView* lock = engine::ui::ImageView::create(source->getTextureName(), source->getTextureType());
  lock->setName("lock");
  lock->setScale(1.5f);
  if (Widget* icon = UIHelper::seekWidgetByName(entry, "icon_xok")) lock->setPosition(icon->getPosition());
  lock->setTouchEnabled(true);
  wire(lock, [this](engine::Ref* s, int t) { icon_disable_callback(s, t); });
  entry->addChild(lock, kLockZ);
}

// Shows the weapons in allWeapons order. One the player has appears as that very object, so a
// level-up reaches his list directly; one he lacks is made from its template and gets a lock. The
// local RefPtr lets go after each round and the card's EntryData keeps the object.
void uplevel::initWeaponPage() {
  Widget* page = getPage(kWeaponPage);
  Player* player = Player::getInstance();
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  for (const int sn : Game::getInstance()->allWeapons) {
    engine::RefPtr<Weapon> weapon(ownedWithSN(player->getWeapons(), sn));
    const bool owned = weapon != nullptr;
    if (!owned) {
      if (!mgr || mgr->getRecord(sn).isNull()) continue;  // logged by the registry
      weapon.reset(mgr->get<Weapon>(sn));
      weapon->release();  // get<> hands over one reference; the RefPtr keeps its own
      weapon->init();
    }
    Widget* entry = addCard(page, weapon.get(), weapon->iconPath, kPanelTemplate, "bar_weapon_0", owned);
    if (!entry) return;
    EntryData* data = dataOf(entry);
    wire(UIHelper::seekWidgetByTag(data->bar, kWeaponUp), [this](engine::Ref* s, int t) { callback_weapon_up(s, t); });
    wire(UIHelper::seekWidgetByTag(data->bar, kWeaponInfo),
         [this](engine::Ref* s, int t) { callback_weapon_info_up(s, t); });
    if (!owned) addLock(entry);
    updateWeaponUI(entry);
  }
  // Starting at -90 degrees puts the first card at the front.
  init_round(-kPi / 2, page);
}

void uplevel::initEquipPage() {
  Widget* page = getPage(kEquipPage);
  Player* player = Player::getInstance();
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  for (const int sn : Game::getInstance()->allEquips) {
    engine::RefPtr<Equipment> equipment(ownedWithSN(player->getEquipments(), sn));
    const bool owned = equipment != nullptr;
    if (!owned) {
      if (!mgr || mgr->getRecord(sn).isNull()) continue;
      equipment.reset(mgr->get<Equipment>(sn));
      equipment->release();
      // Its buff is taken now, so an unlock hands over a working piece.
      equipment->init();
    }
    Widget* entry = addCard(page, equipment.get(), equipment->iconPath, kPanelTemplate, "bar_hero", owned);
    if (!entry) return;
    EntryData* data = dataOf(entry);
    wire(UIHelper::seekWidgetByTag(data->bar, kEquipUp), [this](engine::Ref* s, int t) { callback_equip_up(s, t); });
    wire(UIHelper::seekWidgetByName(data->bar, "button_info"),
         [this](engine::Ref* s, int t) { callback_weapon_info_up(s, t); });
    if (!owned) addLock(entry);
    updateEquipUI(entry);
  }
  init_round(-kPi / 2, page);
}

// Lists only what the player holds, so no card here needs a lock. The sell button and the marker
// come with the cloned templates and are hidden.
void uplevel::initItemPage() {
  Widget* page = getPage(kItemPage);
  for (Item* item : Player::getInstance()->getItems()) {
    Widget* entry = addCard(page, item, item->iconPath, kItemPanelTemplate, "bar_item", true);
    if (!entry) return;
    EntryData* data = dataOf(entry);
    wire(UIHelper::seekWidgetByTag(data->bar, kItemBuy), [this](engine::Ref* s, int t) { callback_onBuyItem(s, t); });
    wire(UIHelper::seekWidgetByTag(data->bar, kItemInfo),
         [this](engine::Ref* s, int t) { callback_weapon_info_up(s, t); });
    if (Widget* sell = UIHelper::seekWidgetByTag(data->bar, kItemSell)) sell->setVisible(false);
    if (Widget* marker = UIHelper::seekWidgetByName(entry, "ImageView_3903")) marker->setVisible(false);
    updateItemUI(entry);
  }
  init_round(-kPi / 2, page);
}

// Hero cards are whole clones of one template, not addCard's assembly. Their EntryData has no
// panel or bar, and the train button is looked up in the card itself.
void uplevel::initHeroPage() {
  Widget* page = getPage(kHeroPage);
  Widget* source = templateWidget(kHeroTemplate);
  for (Hero* hero : Player::getInstance()->getHeroes()) {
    Widget* entry = source->clone();
    entry->setVisible(true);
    entry->setUserObject(new EntryData(hero, nullptr, nullptr, true));
    entry->getUserObject()->release();
    setLabel(entry, "hero_name", hero->showName);
    setLabel(entry, "Label_text", hero->showName);
    wire(UIHelper::seekWidgetByName(entry, "btn_shengji"),
         [this](engine::Ref* s, int t) { callback_onHeroUpLevel(s, t); });
    // The hero himself, cheering, on the left of his card.
    sharedArmatures::loadHero();  // not loaded at start-up
    if (Widget* spot = UIHelper::seekWidgetByName(entry, "Panel_hero"))
      if (engine::ArmatureDataManager::getInstance()->getArmatureData(kHeroArmature))
        if (engine::Armature* figure = engine::Armature::create(kHeroArmature)) {
          figure->setScale(0.45f);
          figure->getAnimation().play("victory");
          spot->addRenderer(figure, 0);
        }
    page->addChild(entry);
    entries_[kHeroPage].push_back(entry);
    updateHeroUI(entry);
  }
  init_round(-kPi / 2, page);
}

// ---- the carousel ----

const std::vector<Widget*>& uplevel::entriesOf(int pageTag) const {
  // One shared empty list answers for a page without cards, so callers can hold the reference and
  // a look-up adds no key to entries_.
  static const std::vector<Widget*> kNone;
  const auto it = entries_.find(pageTag);
  return it == entries_.end() ? kNone : it->second;
}

// Places a page's cards with the first one at the given angle. Position, size, order and colour
// are worked out afresh from the angle and lastDrag_, so it can run at each step of a drag or snap
// without errors adding up.
void uplevel::init_round(float angle, Widget* page) {
  if (!page) return;
  const std::vector<Widget*>& list = entriesOf(page->getTag());
  const int n = static_cast<int>(list.size());
  const bool many = n > carousel::kShownAtOnce;
  // Hides the whole long list first; only the cards that poses names come back. frontOf skips
  // hidden cards, so a parked one cannot become the front.
  if (many)
    for (Widget* entry : list) {
      entry->setPosition(kParked);
      entry->setVisible(false);
    }
  for (const carousel::Pose& pose : carousel::poses(n, angle, lastDrag_)) {
    Widget* entry = list[static_cast<std::size_t>(pose.index)];
    const engine::Vec2 at = carousel::position(pose.theta);
    entry->setPosition(at);
    entry->setVisible(true);
    // Lower means nearer: y = -100 gives order 1100 and y = 100 gives 900, so the nearer card
    // draws over the farther one.
    page->reorderChild(entry, static_cast<int>(1000.0f - at.y));
    // Cubing makes the size fall off fast: 1 at the front, 0.125 at the sides, nothing at the
    // back. Long pages square the depth for the grey, so a side card gets 63 instead of 31 and
    // stays brighter.
    const float t = carousel::depth(at.y);
    entry->setScale(t * t * t);
    const float grey = (many ? t * t : t * t * t) * 255.0f;
    const auto g = static_cast<std::uint8_t>(std::clamp(grey, 0.0f, 255.0f));
    entry->setColor(engine::Color3B{g, g, g});
  }
}

// The shown page is known by where the layout's actions have moved it, not by a flag, so the
// answer can change while a switch is running. Null when no page is low enough.
Widget* uplevel::currentPage() const {
  for (const int tag : {kHeroPage, kEquipPage, kWeaponPage, kItemPage})
    if (Widget* page = getPage(tag); page && page->getPositionY() < kShownBelow) return page;
  return nullptr;
}

Widget* uplevel::frontOf(const Widget* page) const {
  if (!page) return nullptr;
  Widget* front = nullptr;
  for (Widget* entry : entriesOf(page->getTag()))
    if (entry->isVisible() && (!front || entry->getPositionY() < front->getPositionY())) front = entry;
  return front;
}

void uplevel::rememberFront() {
  Widget* page = currentPage();
  frontEntry_ = frontOf(page);
  // Only the front card tells what it does; the others are too small to read.
  if (page)
    for (Widget* entry : entriesOf(page->getTag()))
      if (EntryData* data = dataOf(entry); data && data->panel) data->panel->setVisible(entry == frontEntry_);
}

// Decides whether a touch may turn the carousel; only an accepted one goes on to onTouchMoved and
// onTouchEnded. The flags are cleared before the tests, so that a refused touch does not inherit
// the movement of the one before.
bool uplevel::onTouchBegan(engine::Touch* touch) {
  touchMoved_ = false;
  dragging_ = false;
  if (snapStep_ != 0 || switching_) return false;
  // A shown step points at the front entry's button: spun away, its hole
  // would lie over another entry's, which does not end the step.
  if (TeachLayer::getInstance()->getParent()) return false;
  const engine::Vec2 at = touch->getLocation();
  for (Widget* tab : tabs_)
    if (tab->hitTest(at)) return false;
  Widget* page = currentPage();
  if (!page) return false;
  std::vector<Widget*>& list = entries_[page->getTag()];
  if (list.size() < 2) return false;
  Widget* front = frontOf(page);
  if (!front) return false;
  // The front entry first, so the layout angle starts from it.
  const auto it = std::find(list.begin(), list.end(), front);
  // Changes the page's stored order but keeps the ring's: 0 1 2 3 with 2 in front becomes 2 3 0 1.
  std::rotate(list.begin(), it, list.end());
  dragStartFront_ = front->getPosition();
  touchStart_ = at;
  return true;
}

// Works from the whole distance since the touch began, not from the last move, so rounding does
// not build up. Three points turn one degree: dx = 90 adds 30 degrees to the front card's starting
// angle.
void uplevel::onTouchMoved(engine::Touch* touch) {
  const float dx = touch->getLocation().x - touchStart_.x;
  // Stays set when the finger comes back to its start, until the next touch begins.
  if (dx != 0.0f) touchMoved_ = true;
  lastDrag_ = dx;
  dragging_ = true;
  // Dividing by the radii undoes the ellipse before atan2. Without it the angle would be wrong
  // away from the axes, and the ring would jump at the first move.
  const float start = std::atan2(dragStartFront_.y / carousel::kRadiusY, dragStartFront_.x / carousel::kRadiusX);
  currentAngle_ = dx / 3.0f * kDegree + start;
  init_round(currentAngle_, currentPage());
}

// A touch that never moved needs no snap. Otherwise the correction is fixed here once, and
// currentAngle_ stays as the drag left it for the ticks to build on.
void uplevel::onTouchEnded(engine::Touch*) {
  if (!dragging_) return;
  dragging_ = false;
  Widget* front = frontOf(currentPage());
  if (!front) return;
  snapCorrection_ = carousel::snapCorrection(front->getPosition());
  snapStep_ = 0;
  schedule([this](float) { snapTick(); }, kSnapInterval, kSnapKey);
  // Not zero from here until the last tick, which holds off new drags and tab taps.
  snapStep_ = 1;
}

void uplevel::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

// Each tick adds a growing share of the correction to the same starting angle, so step kSnapSteps
// lands exactly at the front. The tick after that stops the timer and only then shows the new
// front card's panel.
void uplevel::snapTick() {
  if (snapStep_ > kSnapSteps) {
    unschedule(kSnapKey);
    snapStep_ = 0;
    rememberFront();
    return;
  }
  init_round(currentAngle_ + snapCorrection_ * static_cast<float>(snapStep_) / kSnapSteps, currentPage());
  ++snapStep_;
}

// ---- tabs ----

void uplevel::buttonSwitch(engine::Ref* sender, int type) {
  if (type != kTouchEnded || snapStep_ != 0) return;
  playClick();
  TeachLayer* teach = TeachLayer::getInstance();
  if (isOneOf(teach->getCurrTeachStep(), {22, 52, 62})) teach->EndStep();

  auto* tapped = dynamic_cast<Widget*>(sender);
  Widget* normals = UIHelper::seekWidgetByName(root_, "btnNormalTexture");
  Widget* selecteds = UIHelper::seekWidgetByName(root_, "btnPressedTexture");
  // Picture i of either panel belongs to tabs_[i]. A tap sets the pictures of all the tabs, so the
  // one selected before needs no record.
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    Widget* pictures = tabs_[i] == tapped ? selecteds : normals;
    if (!pictures || i >= pictures->getChildrenCount()) continue;
    const auto* picture = dynamic_cast<engine::ui::ImageView*>(pictures->getChildren().at(i));
    if (auto* tab = dynamic_cast<engine::ui::Button*>(tabs_[i]); tab && picture)
      tab->loadTextureNormal(picture->getTextureName(), picture->getTextureType());
  }

  auto* target = tapped ? dynamic_cast<Widget*>(tapped->getUserObject()) : nullptr;
  Widget* shown = currentPage();
  // The page on show leaves by the action of its own name; after kSlideInDelay the target enters
  // by its name plus "2", and kTabsWakeDelay later the tabs wake, 1.1 seconds after the tap in
  // all. Tabs and drags are held off meanwhile, because the pages are between their places. A tap
  // on the current page's tab skips all this.
  if (target && shown != target) {
    engine::ui::ActionManagerEx* actions = engine::ui::ActionManagerEx::getInstance();
    if (shown) actions->playActionByName(kActionFile, shown->getName());
    switching_ = true;
    for (Widget* tab : tabs_) tab->setTouchEnabled(false);
    scheduleOnce(
        [this, target](float) {
          engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, target->getName() + "2");
          shownPageName_ = target->getName();
          scheduleOnce([this, target](float) { finishPageSwitch(target); }, kTabsWakeDelay, "uplevel.tabs");
        },
        kSlideInDelay, "uplevel.slide");
  }

  // The new page's step, unless its control cannot be used. Only on its own
  // page: a step left waiting (the back key, a restart) would otherwise dim
  // another page with its hole over that page's button, which does not end it.
  const int step = teach->getCurrTeachStep();
  // The new page has not slid in yet, so the test looks at the tab's target and not at
  // currentPage.
  const auto goingTo = [&](int pageTag) { return target && target == getPage(pageTag); };
  if (step == 23 && goingTo(kWeaponPage)) runTeachStepIfUsable(frontButton(kWeaponPage, kWeaponUp));
  else if (step == 53 && goingTo(kItemPage)) runTeachStepIfUsable(frontButton(kItemPage, kItemBuy));
  else if (step == 63 && goingTo(kEquipPage)) runTeachStepIfUsable(frontButton(kEquipPage, kEquipUp));
}

// rememberFront needs the new page in place to find its front card, so this runs only after the
// slide-in has had its time.
void uplevel::finishPageSwitch(Widget* page) {
  for (Widget* tab : tabs_) tab->setTouchEnabled(true);
  switching_ = false;
  (void)page;
  rememberFront();
}

// Works for a page still off the screen, as the front card is judged by its place within the page.
// Null when there is no card, no bar or no such button.
Widget* uplevel::frontButton(int pageTag, int buttonTag) const {
  const std::vector<Widget*>& list = entriesOf(pageTag);
  if (list.empty()) return nullptr;
  // Pages open with their first entry at the front.
  Widget* front = frontOf(getPage(pageTag));
  EntryData* data = dataOf(front);
  return data && data->bar ? UIHelper::seekWidgetByTag(data->bar, buttonTag) : nullptr;
}

// Shows the waiting tutorial step, or ends it when its button is missing or switched off, since a
// step waiting for an impossible press would hold the player up. True only when the step is shown.
bool uplevel::runTeachStepIfUsable(Widget* target) {
  TeachLayer* teach = TeachLayer::getInstance();
  if (!target || !target->isTouchEnabled()) {
    WF_LOG_INFO(kTag, "tutorial step %d has nothing to press here; it ends unseen", teach->getCurrTeachStep());
    teach->EndStep();
    return false;
  }
  teach->ExcuteStep();
  // TeachLayer is one shared node and may still hang under another parent, which it must leave
  // before it is added here. Twice kDialogZ puts it over the dialogs.
  if (teach->getParent() != this) {
    if (teach->getParent()) teach->removeFromParent();
    addChild(teach, kDialogZ * 2);
  }
  return true;
}

// ---- level-ups and purchases ----

void uplevel::play_audio_effect() {
  SoundMgr::getInstance()->playEffect(Game::getInstance()->weaponAndEquipUpgradeAudio, false);
}

void uplevel::add_player_enery() {
  Player* player = Player::getInstance();
  player->setPlayerEnergy(Game::getInstance()->heroUnLock.playerEnergyMAX);
  player->save();
}

// Looks at direct children only, so a dialog has to be added to this layer itself to hold back the
// back key.
bool uplevel::hasDialog() const {
  for (engine::Node* child : getChildren())
    if (dynamic_cast<ModalDialog*>(child)) return true;
  return false;
}

void uplevel::openMoneyNotEnough() {
  // Looking for the name first keeps repeated refused taps from stacking one notice on another.
  if (getChildByName(kMoneyDialogName)) return;
  if (money_not_enough* dialog = money_not_enough::create()) {
    dialog->setName(kMoneyDialogName);
    addChild(dialog, kDialogZ);
  }
}

void uplevel::callback_onHeroUpLevel(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded || !isClick()) return;
  TeachLayer* teach = TeachLayer::getInstance();
  if (teach->getCurrTeachStep() == 12) teach->EndStep();
  chang_money();
  play_audio_effect();
  add_player_enery();
  Widget* entry = entryOf(dynamic_cast<engine::Node*>(sender));
  EntryData* data = dataOf(entry);
  auto* hero = data ? dynamic_cast<Hero*>(data->object.get()) : nullptr;
  if (!hero) return;
  const int level = hero->getLevel();
  const auto rows = static_cast<int>(hero->levelUp.size());
  // Levels count from 1 and rows from 0, so levelUp[level] is the next level's row: at level 3 the
  // price is in row 3, the fourth. With ten rows, level 10 is the top and there is no row 10 to
  // read.
  if (level < 1 || level >= rows) return;  // the top level
  const int price = hero->levelUp[static_cast<std::size_t>(level)].money;
  Player* player = Player::getInstance();
  if (player->getMoney() < price) {
    openMoneyNotEnough();
    return;
  }
  // The level first: paying saves both at once.
  hero->setLevel(level + 1);
  player->moneyChange(-price);
  updateHeroUI(entry);
}

namespace {

const std::vector<UWeaponLevelUp>& levelTable(const Weapon& weapon) { return weapon.weaponLevelUp; }
const std::vector<ULevelUp>& levelTable(const Equipment& equipment) { return equipment.equipmentLevel; }
// The unnamed pointer only picks the overload, so raiseLevel can ask for the list that fits its T.
engine::RefVector<Weapon>& ownedList(Player& player, const Weapon*) { return player.getWeapons(); }
engine::RefVector<Equipment>& ownedList(Player& player, const Equipment*) { return player.getEquipments(); }

}  // namespace

// The one level-up for weapons and equipment: T chooses the table, the list and the refresh, and
// teachStep is the tutorial step the press ends. As with the hero, table[level] holds the next
// level's price, and having exactly that much is enough.
template <class T>
void uplevel::raiseLevel(engine::Ref* sender, int type, int teachStep) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded || !isClick()) return;
  chang_money();
  play_audio_effect();
  add_player_enery();
  TeachLayer* teach = TeachLayer::getInstance();
  if (teach->getCurrTeachStep() == teachStep) teach->EndStep();
  Widget* entry = entryOf(dynamic_cast<engine::Node*>(sender));
  EntryData* data = dataOf(entry);
  auto* object = data ? dynamic_cast<T*>(data->object.get()) : nullptr;
  if (!object || !data->owned) return;
  const int level = object->getLevel();
  const auto& table = levelTable(*object);
  if (level < 1 || level >= static_cast<int>(table.size())) {
    WF_LOG_WARN(kTag, "%d is at its top level %d", object->sn, level);
    return;
  }
  const int price = table[static_cast<std::size_t>(level)].money;
  Player* player = Player::getInstance();
  if (player->getMoney() < price) {
    openMoneyNotEnough();
    return;
  }
  // The level first: paying saves both at once.
  object->setLevel(level + 1);
  engine::RefVector<T>& owned = ownedList(*player, object);
  // When the player's list holds another object of the same sn, that one gets the level too; when
  // it holds none, the card's object goes in. Otherwise he would pay for a level that his own list
  // does not show.
  if (T* mine = ownedWithSN(owned, object->sn); mine && mine != object) mine->setLevel(level + 1);
  else if (!mine) owned.pushBack(object);
  player->moneyChange(-price);
  if constexpr (std::is_same_v<T, Weapon>) updateWeaponUI(entry);
  else updateEquipUI(entry);
}

void uplevel::callback_weapon_up(engine::Ref* sender, int type) { raiseLevel<Weapon>(sender, type, 23); }

void uplevel::callback_equip_up(engine::Ref* sender, int type) { raiseLevel<Equipment>(sender, type, 63); }

// Buys one use at a time; at kMaxItemUses the tap ends before money moves. The use is added before
// the payment, in the same order as the level-ups.
void uplevel::callback_onBuyItem(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded || !isClick()) return;
  TeachLayer* teach = TeachLayer::getInstance();
  if (teach->getCurrTeachStep() == 53) teach->EndStep();
  chang_money();
  play_audio_effect();
  Widget* entry = entryOf(dynamic_cast<engine::Node*>(sender));
  EntryData* data = dataOf(entry);
  auto* item = data ? dynamic_cast<Item*>(data->object.get()) : nullptr;
  if (!item || item->getUseTime() >= kMaxItemUses) return;
  Player* player = Player::getInstance();
  if (player->getMoney() < item->itemPrice) {
    openMoneyNotEnough();
    return;
  }
  item->setUseTime(item->getUseTime() + 1);
  player->moneyChange(-item->itemPrice);
  updateItemUI(entry);
}

void uplevel::callback_weapon_info_up(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded || !isClick()) return;
  playClick();
  EntryData* data = dataOf(entryOf(dynamic_cast<engine::Node*>(sender)));
  if (!data) return;
  if (weapon_info_layer* dialog = weapon_info_layer::create(SItemInfo{data->object})) addChild(dialog, kDialogZ);
}

// The tag allows one unlock dialog at a time, and callback_lock_btn_yes finds the dialog to close
// by that same tag. The lock rides along on the yes button so that the handler can climb from it
// back to the card.
void uplevel::icon_disable_callback(engine::Ref* sender, int type) {
  if (type != kTouchEnded || !isClick()) return;
  play_audio_effect();
  auto* lock = dynamic_cast<Widget*>(sender);
  EntryData* data = dataOf(entryOf(lock));
  if (!data || getChildByTag(kLockDialogTag)) return;
  lock_layer* dialog = lock_layer::create();
  if (!dialog) return;
  if (auto* weapon = dynamic_cast<Weapon*>(data->object.get())) {
    dialog->setTitle(weapon->showName);
    dialog->setGuanka(weapon->unlockRound);
    dialog->setMoney(weapon->weaponUnlockPrice);
  } else if (auto* equipment = dynamic_cast<Equipment*>(data->object.get())) {
    dialog->setTitle(equipment->showName);
    dialog->setGuanka(equipment->unlockRound);
    dialog->setMoney(equipment->equipmentUnlockPrice);
  }
  dialog->setYesBtnUserData(lock);
  dialog->setYesBtnCallback([this](engine::Ref* s, int t) { callback_lock_btn_yes(s, t); });
  addChild(dialog, kDialogZ, kLockDialogTag);
}

// Goes from the yes button to the lock it carries, and from there to the card and its object. Once
// a purchase has gone through, the button carries nothing and the card counts as owned, so a
// further tap takes no more money.
void uplevel::callback_lock_btn_yes(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  auto* yes = dynamic_cast<Widget*>(sender);
  auto* lock = yes ? dynamic_cast<Widget*>(yes->getUserObject()) : nullptr;
  Widget* entry = entryOf(lock);
  EntryData* data = dataOf(entry);
  if (!data || data->owned) return;
  Player* player = Player::getInstance();
  auto* weapon = dynamic_cast<Weapon*>(data->object.get());
  auto* equipment = dynamic_cast<Equipment*>(data->object.get());
  const int price = weapon ? weapon->weaponUnlockPrice : equipment ? equipment->equipmentUnlockPrice : 0;
  // Unlocking asks for more than the price: with exactly the price it is refused.
  if (player->getMoney() <= price) {
    openMoneyNotEnough();
    return;
  }
  // Owned first, then paid: the payment's save keeps both.
  if (weapon && !ownedWithSN(player->getWeapons(), weapon->sn)) player->getWeapons().pushBack(weapon);
  if (equipment && !ownedWithSN(player->getEquipments(), equipment->sn)) player->getEquipments().pushBack(equipment);
  data->owned = true;
  player->moneyChange(-price);
  yes->setUserObject(nullptr);
  // The card still holds the lock after the button has dropped it, so the pointer is good up to
  // here.
  lock->removeFromParent();
  if (weapon) updateWeaponUI(entry);
  else updateEquipUI(entry);
  // The yes button belongs to this dialog, so the dialog goes last, when nothing more is read from
  // the button.
  if (engine::Node* dialog = getChildByTag(kLockDialogTag)) dialog->removeFromParent();
}

void uplevel::center_icon_callback(engine::Ref*, int) {}

// ---- refreshing the cards ----

void uplevel::updateHeroUI(Widget* entry) {
  EntryData* data = dataOf(entry);
  auto* hero = data ? dynamic_cast<Hero*>(data->object.get()) : nullptr;
  if (!hero) return;
  const int level = hero->getLevel();
  const auto rows = static_cast<int>(hero->levelUp.size());
  const bool top = level >= rows;
  setLabel(entry, "label_level_0", "Lv " + std::to_string(level));
  const auto row = [hero, rows](int i) -> const HeroLevelUp* {
    return i >= 0 && i < rows ? &hero->levelUp[static_cast<std::size_t>(i)] : nullptr;
  };
  if (const HeroLevelUp* now = row(level - 1)) {
    setLabel(entry, "label_1", std::to_string(now->attack));
    setLabel(entry, "label_2", std::to_string(now->defence));
    setLabel(entry, "label_3", std::to_string(now->hp));
    setLabel(entry, "label_4", std::to_string(now->power));
  }
  if (const HeroLevelUp* next = row(top ? rows - 1 : level)) {
    setLabel(entry, "label_11", std::to_string(next->attack));
    setLabel(entry, "label_12", std::to_string(next->defence));
    setLabel(entry, "label_13", std::to_string(next->hp));
    setLabel(entry, "label_14", std::to_string(next->power));
    setAtlas(UIHelper::seekWidgetByName(entry, "label_money"), next->money);
  }
  setLabel(entry, "label_level_1", "Lv " + std::to_string(level + 1));

  Widget* inner = UIHelper::seekWidgetByName(entry, "Panel_inner");
  Widget* page1 = UIHelper::seekWidgetByName(entry, "Panel_page1");
  Widget* page2 = UIHelper::seekWidgetByName(entry, "Panel_page2");
  Widget* price = UIHelper::seekWidgetByName(entry, "label_money");
  Widget* coin = UIHelper::seekWidgetByName(entry, "img_money_coin");
  // Made once and kept in glow_: the card is refreshed after each level-up and would otherwise
  // gain another glow each time.
  if (!glow_ && !top && inner && engine::ArmatureDataManager::getInstance()->getArmatureData(kGlowArmature)) {
    glow_ = engine::Armature::create(kGlowArmature);
    if (glow_) {
      glow_->getAnimation().playWithIndex(0);
      glow_->setPosition(inner->getContentSize().width / 2, inner->getContentSize().height / 2);
      inner->addRenderer(glow_, kGlowZ);
    }
  }
  // The shift applies only while page1 is at x = 0, so a second refresh does not move it again; a
  // width of 200 puts it at 130.
  if (top) {
    if (page2) page2->setVisible(false);
    if (price) price->setVisible(false);
    if (coin) coin->setVisible(false);
    // Alone, the current statistics move to the middle.
    if (page1 && page2 && page1->getPositionX() == 0.0f)
      page1->setPositionX(page1->getContentSize().width / 2 + 30.0f);
    if (glow_) {
      glow_->removeFromParent();
      glow_ = nullptr;
    }
  }
  setUsable(UIHelper::seekWidgetByName(entry, "btn_shengji"), !top);
}

// The shared part of a weapon's and an equipment's card.
namespace {

void refreshLevelledCard(Widget* entry, Widget* bar, int level, std::size_t rows, bool owned, const std::string& name,
                         const std::string& text, int upTag, int priceTag, int nextPrice) {
  setLabel(entry, "level", "Lv " + std::to_string(level));
  setLabel(entry, "grid_name", name);
  setLabel(entry, "tips_weapon_text", text);
  // True while a next level exists: with five rows, at levels 1 to 4. Price and coin follow this
  // alone, so a locked card can show a price too, while the level-up button also needs the piece
  // to be owned.
  const bool below = level >= 1 && static_cast<std::size_t>(level) < rows;
  setUsable(UIHelper::seekWidgetByTag(bar, upTag), owned && below);
  Widget* price = UIHelper::seekWidgetByTag(bar, priceTag);
  if (!price) {
    WF_LOG_ERROR(kTag, "invalid tag EWULDT_Money");
    return;
  }
  price->setVisible(below);
  if (Widget* coin = UIHelper::seekWidgetByName(bar, "img_price_coin")) coin->setVisible(below);
  if (below) setAtlas(price, nextPrice);
}

}  // namespace

void uplevel::updateWeaponUI(Widget* entry) {
  EntryData* data = dataOf(entry);
  auto* weapon = data ? dynamic_cast<Weapon*>(data->object.get()) : nullptr;
  if (!weapon) return;
  const int level = weapon->getLevel();
  const std::size_t rows = weapon->weaponLevelUp.size();
  // The range is tested before the table is read, because at the top level there is no row of that
  // index; the 0 is then never shown.
  const int next = level >= 1 && static_cast<std::size_t>(level) < rows
                       ? weapon->weaponLevelUp[static_cast<std::size_t>(level)].money
                       : 0;
  refreshLevelledCard(entry, data->bar, level, rows, data->owned, weapon->showName,
                      arsenal_texts::weaponLevelText(*weapon, level), kWeaponUp, kWeaponPrice, next);
}

void uplevel::updateEquipUI(Widget* entry) {
  EntryData* data = dataOf(entry);
  auto* equipment = data ? dynamic_cast<Equipment*>(data->object.get()) : nullptr;
  if (!equipment) return;
  const int level = equipment->getLevel();
  const std::size_t rows = equipment->equipmentLevel.size();
  const int next = level >= 1 && static_cast<std::size_t>(level) < rows
                       ? equipment->equipmentLevel[static_cast<std::size_t>(level)].money
                       : 0;
  refreshLevelledCard(entry, data->bar, level, rows, data->owned, equipment->showName,
                      arsenal_texts::equipmentLevelText(*equipment, level), kEquipUp, kEquipPrice, next);
}

// Switches the buy button off at the same limit callback_onBuyItem tests. The count is placed from
// the icon at each refresh, 70 to its right and 40 below.
void uplevel::updateItemUI(Widget* entry) {
  EntryData* data = dataOf(entry);
  auto* item = data ? dynamic_cast<Item*>(data->object.get()) : nullptr;
  if (!item) return;
  if (Widget* count = UIHelper::seekWidgetByTag(entry, kLevelLabel)) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(count)) label->setText("x" + std::to_string(item->getUseTime()));
    if (Widget* icon = UIHelper::seekWidgetByName(entry, "icon_xok")) count->setPosition(icon->getPosition() + kCountOffset);
  }
  setLabel(entry, "grid_name", item->showName);
  setLabel(entry, "tips_item_text", arsenal_texts::itemText(*item));
  setAtlas(UIHelper::seekWidgetByTag(data->bar, kItemPrice), item->itemPrice);
  setUsable(UIHelper::seekWidgetByTag(data->bar, kItemBuy), item->getUseTime() < kMaxItemUses);
}

// ---- read-outs ----

void uplevel::chang_money() {
  // Keeps the true sum and caps only the label. Were the capped figure kept, update would see a
  // difference on each frame once the player has more than kMoneyShownMax.
  shownMoney_ = Player::getInstance()->getMoney();
  if (moneyLabel_) moneyLabel_->setStringValue(std::to_string(std::min(shownMoney_, BigMapUILayer::kMoneyShownMax)));
}

void uplevel::chang_jingli() {
  shownEnergy_ = Player::getInstance()->getPlayerEnergy();
  if (energyLabel_) energyLabel_->setStringValue(std::to_string(shownEnergy_));
}

// Compares with the last shown sums on each frame, so code that pays or refills energy need not
// touch the read-outs.
void uplevel::update(float) {
  const Player* player = Player::getInstance();
  if (player->getMoney() != shownMoney_) chang_money();
  if (player->getPlayerEnergy() != shownEnergy_) chang_jingli();
}

// ---- entering, leaving, the way back ----

void uplevel::onEnter() {
  Layer::onEnter();
  // After the widget layer registered, so this layer hears touches first.
  setTouchEnabled(true);
  SoundMgr::getInstance()->playBgMusice(Game::getInstance()->uiBGMusic, true);
  // The map's hero step points at the train button: unusable, it ends unseen.
  TeachLayer* teach = TeachLayer::getInstance();
  if (teach->getCurrTeachStep() == 12) {
    const std::vector<Widget*>& heroes = entriesOf(kHeroPage);
    Widget* train = heroes.empty() ? nullptr : UIHelper::seekWidgetByName(heroes.front(), "btn_shengji");
    if (!train || !train->isTouchEnabled()) teach->EndStep();
  }
}

// Undoes onEnter's touch registration and stops the snap timer, so no tick turns the cards of a
// screen that has left.
void uplevel::onExit() {
  setTouchEnabled(false);
  unschedule(kSnapKey);
  Layer::onExit();
}

// Otherwise the key acts as a finished tap on the map button, but with a null sender, so
// btn_map_Callback must not rely on one.
void uplevel::keyBackClicked() {
  if (hasDialog()) return;
  btn_map_Callback(nullptr, kTouchEnded);
}

void uplevel::button_add_moneyCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  ModalDialog::playCoinSound();
}

// The map and its scene are built before the running one is replaced, so a failure leaves this
// screen usable. A negative mapScrollPercent_ asks for no jump, and the map opens at its own
// place.
void uplevel::btn_map_Callback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  BigMapUILayer* map = BigMapUILayer::create();
  engine::Scene* scene = map ? engine::Scene::create() : nullptr;
  if (!scene) {
    WF_LOG_ERROR(kTag, "the map could not be built; the upgrade screen stays");
    return;
  }
  if (mapScrollPercent_ >= 0.0f) map->setScrollJump(mapScrollPercent_);
  scene->addChild(map);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
}
