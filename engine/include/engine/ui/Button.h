// Button: a touchable widget with three looks — normal, pressed (while a
// touch holds it and the finger is over it) and disabled (when it is not
// bright) — and an optional title text centred on it. Press feedback beyond
// the pressed picture (scaling) is the game's.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/ui/TextureResType.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace engine::ui {

class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
  Button();
  const char* getClassName() const override { return "Button"; }

  // ---- looks ----
  // Empty names leave that look out: a missing pressed look shows the normal
  // one, a missing disabled look shows the normal one dimmed. Until the
  // button is given a size it takes its normal picture's size.
  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getNormalTextureName() const { return normal_.getName(); }
  TextureResType getNormalTextureType() const { return normal_.getType(); }
  const std::string& getPressedTextureName() const { return pressed_.getName(); }
  TextureResType getPressedTextureType() const { return pressed_.getType(); }
  const std::string& getDisabledTextureName() const { return disabled_.getName(); }
  TextureResType getDisabledTextureType() const { return disabled_.getType(); }

  // Nine-slice: the looks fill the button's size with fixed corners.
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return capInsets_; }

  // ---- title ----
  void setTitleText(const std::string& text);
  const std::string& getTitleText() const;
  void setTitleColor(const Color3B& color);
  const Color3B& getTitleColor() const { return titleColor_; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleFontName(const std::string& fontName);
  const std::string& getTitleFontName() const;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;
  void onPressStateChanged() override;
  void onBrightChanged() override;
  Color3B getRendererColor(const Node* renderer) const override;

 private:
  void reload(WidgetPicture& picture, const std::string& name, TextureResType type);
  void reloadAll();
  void adaptSize();
  void showCurrentLook();

  WidgetPicture normal_, pressed_, disabled_;
  bool scale9_ = false;
  Rect capInsets_;
  RefPtr<Label> title_;
  Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace engine::ui
