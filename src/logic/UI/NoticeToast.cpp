// The fading notice line.
#include "logic/UI/NoticeToast.h"

#include "engine/action/DelayTime.h"
#include "engine/action/FadeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

// Puts one line of text on a framed panel over the running scene and removes it by itself. show()
// finds an earlier notice by its node name, removes it and adds the new one; initWithText() builds
// the panel and starts two timelines, the fade on the panel and the removal on the layer, which
// have to end together.
constexpr float kWidth = 600, kHeight = 92;
constexpr float kBottom = 110;  // above the screens' bottom buttons
// Higher than NoticeDialog::kZOrder, so the toast is drawn over a notice dialog when both have the
// same parent.
constexpr int kZOrder = 200;

}  // namespace

NoticeToast* NoticeToast::show(const std::string& text) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  // Removed before the new one is built, so quick repeated calls do not pile up lines over each
  // other.
  if (engine::Node* old = scene->getChildByName(kName)) old->removeFromParent();
  auto* toast = new NoticeToast();
  if (!toast->initWithText(text)) {
    delete toast;
    return nullptr;
  }
  toast->autorelease();
  scene->addChild(toast, kZOrder);
  return toast;
}

bool NoticeToast::initWithText(const std::string& text) {
  if (!Layer::init()) return false;
  // show() looks for this name; without it an older notice would not be found and replaced.
  setName(kName);
  text_ = text;
  const engine::Size visible = getContentSize();
  engine::ui::ImageView* panel = engine::ui::ImageView::create();
  panel->setScale9Enabled(true);
  panel->setCapInsets(engine::Rect(32, 32, 32, 32));
  panel->loadTexture("ui/panel/frame.png", engine::ui::TextureResType::PLIST);
  panel->setSize(engine::Size(kWidth, kHeight));
  panel->setPosition(visible.width * 0.5f, kBottom + kHeight * 0.5f);
  addChild(panel);
  engine::ui::Text* label = engine::ui::Text::create();
  label->setFontName("fonts/DejaVuSans-Bold.ttf");
  label->setFontSize(20);
  label->setTextColor(engine::Color3B(90, 54, 32));
  label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
  label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
  // Leaves a margin inside the frame: 540 by 68 in a panel of 600 by 92, so 30 at each side and 12
  // above and below.
  label->setTextAreaSize(engine::Size(kWidth - 60, kHeight - 24));
  label->setText(text);
  label->setPosition(kWidth * 0.5f, kHeight * 0.5f);
  panel->addChild(label);
  // Starts invisible, or the panel would show at full strength before fading in.
  panel->setOpacity(0);
  panel->runAction(engine::Sequence::create({engine::FadeTo::create(0.2f, 255), engine::DelayTime::create(kShowSeconds),
                                             engine::FadeTo::create(0.4f, 0)}));
  // 2.4 + 0.6 = 3.0 seconds, matching the panel's 0.2 + 2.4 + 0.4. The 0.6 is the sum of both
  // fades and must change with them.
  runAction(engine::Sequence::create({engine::DelayTime::create(kShowSeconds + 0.6f), engine::RemoveSelf::create()}));
  return true;
}
