// ImageView: a widget showing one picture, at the picture's own size until
// it is given a size (then stretched over it, or nine-sliced).
#pragma once

#include <string>

#include "engine/ui/TextureResType.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace engine::ui {

class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const char* getClassName() const override { return "ImageView"; }

  // A missing picture is logged (naming it) and shows nothing.
  void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getTextureName() const { return picture_.getName(); }
  TextureResType getTextureType() const { return picture_.getType(); }
  // The picture's own size (zero without one).
  Size getTextureSize() const { return picture_.getOriginalSize(); }

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return picture_.isScale9(); }
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return picture_.getCapInsets(); }

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;

 private:
  WidgetPicture picture_;
};

}  // namespace engine::ui
