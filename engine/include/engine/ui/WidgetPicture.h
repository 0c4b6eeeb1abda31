// WidgetPicture: one picture a widget shows (a button look, an image, a
// panel background) — loaded from a picture file or a sheet frame, drawn as a
// plain sprite or nine-sliced, and placed over the widget's rectangle.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextureResType.h"

namespace engine::ui {

class WidgetPicture {
 public:
  // False when the picture cannot be found (the caches log it, naming it):
  // the picture then shows nothing. An empty name clears it.
  bool load(const std::string& name, TextureResType type);
  void clear();
  // Nine-slice on or off, with the centre cell in picture pixels from the
  // top-left (Rect::ZERO: thirds).
  void setScale9(bool enabled, const Rect& capInsets);

  const std::string& getName() const { return name_; }
  TextureResType getType() const { return type_; }
  bool isScale9() const { return scale9_; }
  const Rect& getCapInsets() const { return capInsets_; }
  bool hasPicture() const { return frame_ != nullptr; }
  // The node to draw; null without a picture.
  Node* getNode() const { return node_.get(); }
  // The picture's own (untrimmed) size; zero without one.
  Size getOriginalSize() const;

  // Centres the picture on `area`: stretched (or nine-sliced) over it when
  // `fill`, else at its own size.
  void place(const Size& area, bool fill);

  // Copies name, type, nine-slice settings and the loaded frame.
  void copyFrom(const WidgetPicture& other);

 private:
  void rebuildNode();

  std::string name_;
  TextureResType type_ = TextureResType::LOCAL;
  bool scale9_ = false;
  Rect capInsets_;
  RefPtr<SpriteFrame> frame_;
  RefPtr<Node> node_;
};

}  // namespace engine::ui
