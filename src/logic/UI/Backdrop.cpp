// Centring and scaling a backdrop picture over the visible area.
#include "logic/UI/Backdrop.h"

#include <algorithm>

#include "engine/ui/ImageView.h"

// Centres the picture and scales it evenly by the larger of the two ratios, never below 1: a 960 x
// 640 texture in a 1200 x 640 area gets 1.25.
void coverWithBackdrop(engine::ui::Widget* picture, const engine::Size& area) {
  if (!picture) return;
  picture->setPosition(area.width / 2, area.height / 2);
  const auto* image = dynamic_cast<engine::ui::ImageView*>(picture);
  const engine::Size size = image ? image->getTextureSize() : picture->getContentSize();
  if (size.width > 0 && size.height > 0) picture->setScale(std::max({1.0f, area.width / size.width, area.height / size.height}));
}
