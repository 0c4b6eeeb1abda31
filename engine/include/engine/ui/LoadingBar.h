// LoadingBar: a widget showing the left (or right) part of its picture by a
// percentage — the loading screen's progress bar.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/ProgressTimer.h"
#include "engine/ui/TextureResType.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
 public:
  // LEFT grows from the left end, RIGHT from the right end.
  enum class Direction { LEFT, RIGHT };

  static LoadingBar* create();
  static LoadingBar* create(const std::string& name, float percent = 0);
  const char* getClassName() const override { return "LoadingBar"; }

  // At the picture's size until the bar is given a size (then stretched).
  // A missing picture is logged and shows nothing.
  void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getTextureName() const { return textureName_; }
  TextureResType getTextureType() const { return textureType_; }

  // 0 .. 100; values outside are clamped and NaN reads as 0.
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;

 private:
  void applyDirection();

  RefPtr<ProgressTimer> bar_;
  std::string textureName_;
  TextureResType textureType_ = TextureResType::LOCAL;
  Size pictureSize_;
  float percent_ = 100;
  Direction direction_ = Direction::LEFT;
};

}  // namespace engine::ui
