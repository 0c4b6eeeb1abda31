// Layout: a panel — a container widget with an optional solid background
// colour or background picture, optional clipping of its contents, and an
// optional arrangement of its children in a column or a row.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/ui/LayoutDef.h"
#include "engine/ui/TextureResType.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
 public:
  // Absolute: children stay where they are put. Vertical: a column from the
  // top edge down. Horizontal: a row from the left edge, along the top.
  enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
  enum class BackGroundColorType { NONE, SOLID };

  static Layout* create();
  Layout();
  const char* getClassName() const override { return "Layout"; }

  // ---- background ----
  void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
  BackGroundColorType getBackGroundColorType() const { return colorType_; }
  // Setting a colour also turns the solid fill on.
  void setBackGroundColor(const Color3B& color);
  const Color3B& getBackGroundColor() const { return backgroundColor_; }
  void setBackGroundColorOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
  std::uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
  // Centred at its own size, or stretched over the layout when nine-sliced.
  // A missing picture is logged and shows nothing.
  void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void removeBackGroundImage();
  const std::string& getBackGroundImageName() const { return backgroundName_; }
  void setBackGroundImageScale9Enabled(bool enabled);
  bool isBackGroundImageScale9Enabled() const { return backgroundScale9_; }
  void setBackGroundImageCapInsets(const Rect& capInsets);
  const Rect& getBackGroundImageCapInsets() const { return capInsets_; }

  // ---- clipping ----
  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const override { return clipping_; }

  // ---- docking ----
  // A layout made `designWidth` wide keeps its docked children in place when
  // it is resized: left, right or centre by its edges, stretched by the extra
  // width, or scaled up to cover it. setChildDock records where the child
  // stands now as its place at the design width.
  void setDockingWidth(float designWidth);
  float getDockingWidth() const { return dockingWidth_; }
  void setChildDock(Widget* child, Dock dock);
  Dock getChildDock(const Node* child) const;

  // ---- arrangement ----
  void setLayoutType(Type type);
  Type getLayoutType() const { return type_; }
  // Places the children now (adding, removing and resizing do it already).
  void doLayout();

  using Widget::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;

  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;

 private:
  void rebuildBackgroundImage();
  void placeDockedChildren();
  void placeBackgroundImage();

  BackGroundColorType colorType_ = BackGroundColorType::NONE;
  Color3B backgroundColor_ = Color3B::WHITE;
  std::uint8_t backgroundOpacity_ = 255;
  std::string backgroundName_;
  TextureResType backgroundType_ = TextureResType::LOCAL;
  bool backgroundScale9_ = false;
  Rect capInsets_;
  RefPtr<Node> backgroundImage_;
  bool clipping_ = false;
  Type type_ = Type::ABSOLUTE;
  struct DockedPlace {
    Dock dock = Dock::None;
    float x = 0, width = 0, scaleX = 1, scaleY = 1;
  };
  float dockingWidth_ = 0;  // 0: no docking
  std::unordered_map<const Node*, DockedPlace> docked_;
};

}  // namespace engine::ui
