// Layout: background, clipping and column/row arrangement.
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/base/CreateFunc.h"
#include "engine/ui/WidgetPicture.h"

namespace engine::ui {

// Draws a background under its children and positions them in one of two ways. Docking moves or
// resizes chosen children as the layout's width departs from a design width, working from the
// places recorded when the dock was set. Arrangement stacks widget children in a column or row. A
// size change runs background, docking and arrangement in that order, so in a column or row the
// arrangement has the last word on positions.
Layout* Layout::create() { return createAutoreleased<Layout>(); }

Layout::Layout() { setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT); }

// ---- background ----

void Layout::setBackGroundColor(const Color3B& color) {
  backgroundColor_ = color;
  // Giving a colour also turns the fill on; draw skips it for other colour types.
  colorType_ = BackGroundColorType::SOLID;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
  backgroundName_ = name;
  backgroundType_ = type;
  rebuildBackgroundImage();
}

void Layout::removeBackGroundImage() { setBackGroundImage("", TextureResType::LOCAL); }

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
  if (backgroundScale9_ == enabled) return;
  backgroundScale9_ = enabled;
  rebuildBackgroundImage();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  if (backgroundScale9_) rebuildBackgroundImage();
}

void Layout::rebuildBackgroundImage() {
  // The picture object is only a temporary builder. Its node is kept, while the name, type and
  // scale-9 settings live in the layout's own fields for the next rebuild.
  WidgetPicture picture;
  picture.setScale9(backgroundScale9_, capInsets_);
  picture.load(backgroundName_, backgroundType_);
  Node* old = backgroundImage_.get();
  backgroundImage_ = picture.getNode();
  replaceInnerRenderer(old, backgroundImage_.get());
  placeBackgroundImage();
}

void Layout::placeBackgroundImage() {
  if (!backgroundImage_) return;
  const Size& size = getContentSize();
  backgroundImage_->setPosition(size.width * 0.5f, size.height * 0.5f);
  // Without scale-9 the image keeps its own size and is just centred.
  if (backgroundScale9_) backgroundImage_->setContentSize(size);
}

void Layout::onSizeChanged() {
  placeBackgroundImage();
  placeDockedChildren();
  doLayout();
}

// ---- docking ----

void Layout::setDockingWidth(float designWidth) {
  // A width that isn't positive is stored as 0, which switches docking off.
  dockingWidth_ = designWidth > 0 ? designWidth : 0;
  placeDockedChildren();
}

void Layout::setChildDock(Widget* child, Dock dock) {
  if (!child) return;
  if (dock == Dock::None) {
    docked_.erase(child);
    return;
  }
  // Records the child's place, width and scale as they are now, so call this while the child still
  // has its design values. Later placing starts from this record, so repeated resizes don't add
  // up.
  docked_[child] = {dock, child->getPositionX(), child->getContentSize().width, child->getScaleX(), child->getScaleY()};
  placeDockedChildren();
}

Dock Layout::getChildDock(const Node* child) const {
  auto it = docked_.find(child);
  return it == docked_.end() ? Dock::None : it->second.dock;
}

void Layout::placeDockedChildren() {
  if (dockingWidth_ <= 0 || docked_.empty()) return;
  // With a design width of 640 and a real width of 800, extra is 160: a right-docked child at x =
  // 600 moves to 760, and a centred one at 320 to 400.
  const float extra = getContentSize().width - dockingWidth_;
  for (Node* node : Node::getChildren()) {
    auto it = docked_.find(node);
    if (it == docked_.end()) continue;
    auto* child = static_cast<Widget*>(node);
    const DockedPlace& place = it->second;
    const float anchor = child->isIgnoreAnchorPointForPosition() ? 0.0f : child->getAnchorPoint().x;
    switch (place.dock) {
      case Dock::None:
      case Dock::Left: child->setPositionX(place.x); break;
      case Dock::Right: child->setPositionX(place.x + extra); break;
      case Dock::Centre: child->setPositionX(place.x + extra * 0.5f); break;
      case Dock::Stretch:
        child->setSize(Size(std::max(place.width + extra, 0.0f), child->getContentSize().height));
        // The anchor's share of the growth keeps the left edge still. With anchor 0.5, x = 320,
        // width 600 and extra 160, the child becomes 760 wide at x = 400, and its left edge stays
        // at 20.
        child->setPositionX(place.x + anchor * extra);
        break;
      case Dock::Cover: {
        // Grown evenly until it spans the layout; never shrunk below its file size.
        const float shown = place.width * place.scaleX;
        // A 640-wide child at scale 1 in an 800-wide layout grows by 1.25; in a 500-wide layout
        // the factor stays 1. A shown width of 0 or less would make the division meaningless, so
        // it also gives 1.
        const float grow = shown > 0 ? std::max(1.0f, getContentSize().width / shown) : 1.0f;
        child->setScale(place.scaleX * grow, place.scaleY * grow);
        child->setPositionX(place.x + extra * 0.5f);
        break;
      }
    }
  }
}

void Layout::draw(DrawContext& context, const AffineTransform& worldTransform) {
  const Size& size = getContentSize();
  if (colorType_ == BackGroundColorType::SOLID && size.width > 0 && size.height > 0) {
    const Color3B tint = getRendererColor(nullptr);
    const auto channel = [](std::uint8_t a, std::uint8_t b) {
      // Multiplies two 0-255 values as fractions, and adding 127 rounds to the nearest: 128 by 128
      // gives 64, and 255 leaves the other value unchanged.
      return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
    };
    QuadCommand quad;
    quad.source = Rect(Vec2::ZERO, size);
    quad.transform = worldTransform;
    quad.size = size;
    quad.color = Color4B(channel(backgroundColor_.r, tint.r), channel(backgroundColor_.g, tint.g),
                         channel(backgroundColor_.b, tint.b), channel(backgroundOpacity_, getDisplayedOpacity()));
    if (quad.color.a > 0) context.drawQuad(quad);
  }
  // Called after the background quad, so that the fill is drawn first.
  Widget::draw(context, worldTransform);
}

// ---- arrangement ----

void Layout::setLayoutType(Type type) {
  type_ = type;
  doLayout();
}

void Layout::doLayout() {
  // Switching back to ABSOLUTE leaves the children where the last arrangement put them.
  if (type_ == Type::ABSOLUTE) return;
  const Size& size = getContentSize();
  float along = 0;  // distance from the top (column) or the left edge (row)
  for (Node* child : Node::getChildren()) {
    if (!dynamic_cast<Widget*>(child)) continue;  // renderers stay where they are
    const Size& own = child->getContentSize();
    const Vec2 anchor = child->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : child->getAnchorPoint();
    const float w = own.width * child->getScaleX();
    const float h = own.height * child->getScaleY();
    if (type_ == Type::VERTICAL) {
      // The y axis points up, so the column is measured down from the top. In a layout 300 high,
      // children 100 and 50 high with anchor (0, 0) land at y = 200 and y = 150.
      child->setPosition(anchor.x * w, size.height - along - (1.0f - anchor.y) * h);
      along += h;
    } else {
      child->setPosition(along + anchor.x * w, size.height - (1.0f - anchor.y) * h);
      along += w;
    }
  }
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
  Widget::addChild(child, localZOrder, tag);
  doLayout();
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
  Widget::addChild(child, localZOrder, name);
  doLayout();
}

void Layout::removeChild(Node* child, bool cleanup) {
  // The dock entry goes while the pointer is still good, before the removal may destroy the child.
  docked_.erase(child);
  Widget::removeChild(child, cleanup);
  doLayout();
}

// ---- cloning ----

Widget* Layout::createCloneInstance() const { return Layout::create(); }

void Layout::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const Layout&>(source);
  colorType_ = other.colorType_;
  backgroundColor_ = other.backgroundColor_;
  backgroundOpacity_ = other.backgroundOpacity_;
  backgroundName_ = other.backgroundName_;
  backgroundType_ = other.backgroundType_;
  backgroundScale9_ = other.backgroundScale9_;
  capInsets_ = other.capInsets_;
  clipping_ = other.clipping_;
  type_ = other.type_;
  // Runs last, because it reads the background fields copied above.
  rebuildBackgroundImage();
}

}  // namespace engine::ui
