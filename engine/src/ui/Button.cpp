// Button: its three looks and its title.
#include "engine/ui/Button.h"

#include "engine/base/CreateFunc.h"

namespace engine::ui {
namespace {

// Draws one of up to three pictures under a centred title and picks the visible one from the
// bright and highlighted states. Each picture change runs through reload, which loads the picture,
// updates the widget's inner renderers, places the node and picks the look again. Only the normal
// picture sets the widget's size, and only while no custom size is set. The scale-9 flag and cap
// insets are shared by the three pictures, so a change to them may reload all three.
constexpr float kDefaultTitleSize = 24.0f;

}  // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  Button* button = create();
  if (button) button->loadTextures(normal, pressed, disabled, type);
  return button;
}

Button::Button() {
  setTouchEnabled(true);
  // The title is made here because reload, onSizeChanged and the title accessors use it without a
  // null check.
  title_ = Label::create("", "", kDefaultTitleSize);
  addInnerRenderer(title_.get());
}

// ---- looks ----

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  reload(normal_, name, type);
  adaptSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) { reload(pressed_, name, type); }

void Button::loadTextureDisabled(const std::string& name, TextureResType type) { reload(disabled_, name, type); }

void Button::reload(WidgetPicture& picture, const std::string& name, TextureResType type) {
  Node* old = picture.getNode();
  // Holds the old node through the load, since its pointer is still needed for the swap below.
  RefPtr<Node> keep(old);
  picture.setScale9(scale9_, capInsets_);
  picture.load(name, type);
  if (old) {
    replaceInnerRenderer(old, picture.getNode());
  } else if (picture.getNode()) {
    // Looks draw under the title: rebuild the order picture-first.
    removeInnerRenderer(title_.get());
    addInnerRenderer(picture.getNode());
    addInnerRenderer(title_.get());
  }
  picture.place(getContentSize(), true);
  // The new node may belong to a look that isn't showing now, so visibility is worked out again
  // after each load.
  showCurrentLook();
}

void Button::reloadAll() {
  for (WidgetPicture* picture : {&normal_, &pressed_, &disabled_}) {
    reload(*picture, picture->getName(), picture->getType());
  }
}

void Button::adaptSize() {
  // Without a picture to measure, or with a size set by the caller, the size stays and the
  // contents are only placed again.
  if (!hasCustomSize() && normal_.hasPicture()) setAdaptedSize(normal_.getOriginalSize());
  else onSizeChanged();
}

void Button::setScale9Enabled(bool enabled) {
  if (scale9_ == enabled) return;
  scale9_ = enabled;
  reloadAll();
}

void Button::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  // With scale-9 off the insets are just stored; switching it on later reloads the pictures with
  // them.
  if (scale9_) reloadAll();
}

void Button::onSizeChanged() {
  const Size& size = getContentSize();
  for (WidgetPicture* picture : {&normal_, &pressed_, &disabled_}) picture->place(size, true);
  title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Button::showCurrentLook() {
  WidgetPicture* shown = &normal_;
  // A button that isn't bright never shows the pressed look. If the picture for its state is
  // missing, it falls back to the normal one.
  if (!isBright() && disabled_.hasPicture()) shown = &disabled_;
  else if (isBright() && isHighlighted() && pressed_.hasPicture()) shown = &pressed_;
  for (WidgetPicture* picture : {&normal_, &pressed_, &disabled_}) {
    if (picture->getNode()) picture->getNode()->setVisible(picture == shown);
  }
}

Color3B Button::getRendererColor(const Node* renderer) const {
  // A disabled picture already looks disabled: it is not dimmed on top.
  if (renderer && renderer == disabled_.getNode()) return getDisplayedColor();
  return Widget::getRendererColor(renderer);
}

// Press and bright changes only switch which node is visible; no picture is loaded.
void Button::onPressStateChanged() { showCurrentLook(); }

void Button::onBrightChanged() { showCurrentLook(); }

// ---- title ----

void Button::setTitleText(const std::string& text) { title_->setString(text); }
const std::string& Button::getTitleText() const { return title_->getString(); }

void Button::setTitleColor(const Color3B& color) {
  titleColor_ = color;
  title_->setColor(color);
  refreshInnerRenderers();
}

void Button::setTitleFontSize(float size) { title_->setFontSize(size); }
float Button::getTitleFontSize() const { return title_->getFontSize(); }
void Button::setTitleFontName(const std::string& fontName) { title_->setFontName(fontName); }
const std::string& Button::getTitleFontName() const { return title_->getFontName(); }

// ---- cloning ----

Widget* Button::createCloneInstance() const { return Button::create(); }

void Button::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const Button&>(source);
  // These are written directly, not through the setters, which could reload the pictures. The
  // three loads below pick them up in reload.
  scale9_ = other.scale9_;
  capInsets_ = other.capInsets_;
  // Each look with its own source; the size came with the common properties.
  loadTextureNormal(other.normal_.getName(), other.normal_.getType());
  loadTexturePressed(other.pressed_.getName(), other.pressed_.getType());
  loadTextureDisabled(other.disabled_.getName(), other.disabled_.getType());
  title_->setFontName(other.getTitleFontName());
  title_->setFontSize(other.getTitleFontSize());
  title_->setString(other.getTitleText());
  // Uses the stored title colour and the setter, so the clone's own titleColor_ and its label are
  // both set.
  setTitleColor(other.titleColor_);
}

}  // namespace engine::ui
