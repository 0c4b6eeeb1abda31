// The loadout's offer and warning dialog.
#include "logic/UI/configurationUILayer_remind.h"

#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/ModalDialog.h"

namespace {

constexpr const char* kTag = "configurationUILayer_remind";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr const char* kWarnings[] = {"qingbeidaiwuqi", "buxiedaizhuangbei", "buxiedaidaoju"};

}  // namespace

// Fails if the layout can't be loaded or a required widget is absent, which lets the show methods
// use pricePanel_ and ok_ without null checks. The dialog starts hidden, and one instance can be
// shown repeatedly.
bool configurationUILayer_remind::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(ModalDialog::kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  engine::ui::Widget* root = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root) return false;
  uiLayer_ = engine::ui::UILayer::create();
  root->setSize(uiLayer_->getContentSize());
  uiLayer_->addWidget(root);
  addChild(uiLayer_);
  ok_ = getWidget("btn_ok");
  title_ = getWidget("weapon_text");
  panel_ = getWidget("panel_ani");
  mask_ = getWidget("img_mask");
  engine::ui::Widget* no = getWidget("btn_no");
  engine::ui::Widget* money = getWidget("LabelAtlas_money");
  // The parent is kept rather than the number itself, so the whole price area is switched as one.
  pricePanel_ = money ? dynamic_cast<engine::ui::Widget*>(money->getParent()) : nullptr;
  if (!ok_ || !title_ || !panel_ || !mask_ || !no || !pricePanel_) {
    WF_LOG_ERROR(kTag, "\"%s\" lacks one of btn_ok, btn_no, weapon_text, LabelAtlas_money, panel_ani, img_mask",
                 kLayoutFile);
    return false;
  }
  // Remembers the layout's own title picture before showTitle replaces it, because an empty
  // picture name later means going back to this one.
  if (auto* picture = dynamic_cast<engine::ui::ImageView*>(title_)) weaponTitle_ = picture->getTextureName();
  // Only btn_no gets its listener here; ok_ gets none in this class.
  no->addTouchEventListener([this](engine::Ref* sender, int type) { rePlayCallback(sender, type); });
  setVisible(false);
  return true;
}

engine::ui::Widget* configurationUILayer_remind::getWidget(const std::string& name) const {
  return uiLayer_ ? uiLayer_->getWidgetByName(name) : nullptr;
}

// While visible, claims each touch offered, and with swallowing on keeps it from listeners of
// lower precedence. When hidden it declines, so the screen beneath works normally.
bool configurationUILayer_remind::onTouchBegan(engine::Touch*) { return isVisible(); }

void configurationUILayer_remind::showTitle(const std::string& picture) {
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(title_))
    image->loadTexture(picture.empty() ? weaponTitle_ : picture, engine::ui::TextureResType::PLIST);
}

void configurationUILayer_remind::enter() {
  setVisible(true);
  Game::playUIEnterAni(this, panel_, mask_);
}

// titlePicture names a widget in the layout, not a texture: that widget's texture is borrowed for
// the title. An empty or unknown name falls back to the initial title.
void configurationUILayer_remind::showOffer(const std::string& titlePicture, int price, const std::string& text) {
  std::string picture;
  if (!titlePicture.empty())
    if (auto* source = dynamic_cast<engine::ui::ImageView*>(getWidget(titlePicture))) picture = source->getTextureName();
  showTitle(picture);
  if (auto* money = dynamic_cast<engine::ui::TextAtlas*>(getWidget("LabelAtlas_money")))
    money->setStringValue(std::to_string(price));
  pricePanel_->setEnabled(true);
  ok_->setEnabled(true);
  if (auto* label = dynamic_cast<engine::ui::Text*>(getWidget("remind_text"))) label->setText(text);
  enter();
}

// Only names in kWarnings select a title; "buxiedaidaoju" matches the third entry and takes that
// widget's texture, while another string leaves picture empty and restores the initial title.
void configurationUILayer_remind::showWarning(const std::string& warning, bool canGoOn, const std::string& text) {
  std::string picture;
  for (const char* name : kWarnings)
    if (warning == name)
      if (auto* source = dynamic_cast<engine::ui::ImageView*>(getWidget(name))) picture = source->getTextureName();
  showTitle(picture);
  // Both show methods set the price panel and ok_ explicitly, since the previous use may have left
  // them in the other state.
  pricePanel_->setEnabled(false);
  ok_->setEnabled(canGoOn);
  if (auto* label = dynamic_cast<engine::ui::Text*>(getWidget("remind_text"))) label->setText(text);
  enter();
}

void configurationUILayer_remind::hide() { setVisible(false); }

void configurationUILayer_remind::rePlayCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  // Press feedback gets each event, but only a release on the button closes the dialog.
  if (type != kTouchEnded) return;
  ModalDialog::playClickSound();
  hide();
}
