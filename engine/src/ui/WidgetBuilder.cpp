// WidgetBuilder: one widget per definition, type by type.
#include "engine/ui/WidgetBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine::ui {
namespace {

// Turns a definition tree into a tree of live widgets. buildWidgetTree calls makeWidget for the
// type's own properties, sets the properties common to the types, then builds the children
// recursively and attaches them as pages, docked children or plain ones. Layout, ScrollView and
// PageView share applyLayout for background, clipping and arrangement. Scroll views need further
// steps around the children: the arrangement moves to the inner container before they are added,
// and the view jumps to its start afterwards.
void applyLayout(const WidgetDef& def, Layout& layout) {
  // Without a colour the opacity in the definition is not applied either.
  if (def.backgroundColor) {
    layout.setBackGroundColor(*def.backgroundColor);
    layout.setBackGroundColorOpacity(def.backgroundOpacity);
  }
  layout.setBackGroundImageCapInsets(def.capInsets);
  layout.setBackGroundImageScale9Enabled(def.backgroundScale9);
  if (!def.backgroundImage.empty()) layout.setBackGroundImage(def.backgroundImage.name, def.backgroundImage.type);
  // Only switches clipping on; a false here leaves the widget's own setting.
  if (def.clipping) layout.setClippingEnabled(true);
  switch (def.layoutType) {
    case WidgetDef::Arrangement::Absolute: layout.setLayoutType(Layout::Type::ABSOLUTE); break;
    case WidgetDef::Arrangement::Vertical: layout.setLayoutType(Layout::Type::VERTICAL); break;
    case WidgetDef::Arrangement::Horizontal: layout.setLayoutType(Layout::Type::HORIZONTAL); break;
  }
}

Widget* makeWidget(const WidgetDef& def) {
  switch (def.kind) {
    case WidgetKind::Layout: {
      Layout* layout = Layout::create();
      applyLayout(def, *layout);
      return layout;
    }
    case WidgetKind::Button: {
      Button* button = Button::create();
      button->setCapInsets(def.capInsets);
      button->setScale9Enabled(def.scale9);
      button->loadTextureNormal(def.normal.name, def.normal.type);
      button->loadTexturePressed(def.pressed.name, def.pressed.type);
      button->loadTextureDisabled(def.disabled.name, def.disabled.type);
      button->setTitleFontName(def.titleFont);
      button->setTitleFontSize(def.titleSize);
      button->setTitleColor(def.titleColor);
      button->setTitleText(def.titleText);
      return button;
    }
    case WidgetKind::ImageView: {
      ImageView* image = ImageView::create();
      image->setCapInsets(def.capInsets);
      image->setScale9Enabled(def.scale9);
      image->loadTexture(def.image.name, def.image.type);
      return image;
    }
    case WidgetKind::Label: {
      Text* text = Text::create();
      text->setFontName(def.font);
      text->setFontSize(def.fontSize);
      text->setTextColor(def.textColor);
      text->setTextHorizontalAlignment(def.hAlign);
      text->setTextVerticalAlignment(def.vAlign);
      // A label's width and height are its text area.
      text->setTextAreaSize(Size(def.width.value_or(def.areaWidth), def.height.value_or(def.areaHeight)));
      text->setText(def.text);
      return text;
    }
    case WidgetKind::LabelAtlas: {
      TextAtlas* atlas = TextAtlas::create();
      atlas->setProperty(def.text, def.charMap, def.itemWidth, def.itemHeight, def.startChar);
      return atlas;
    }
    case WidgetKind::LoadingBar: {
      LoadingBar* bar = LoadingBar::create();
      bar->setDirection(def.fromRight ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
      bar->loadTexture(def.image.name, def.image.type);
      bar->setPercent(def.percent);
      return bar;
    }
    case WidgetKind::ScrollView: {
      ScrollView* scroll = ScrollView::create();
      applyLayout(def, *scroll);
      // Set whatever the definition says: content beyond the view must stay hidden and, through
      // searchTarget, untouchable.
      scroll->setClippingEnabled(true);
      switch (def.scrollDirection) {
        case WidgetDef::Scroll::Vertical: scroll->setDirection(ScrollView::Direction::VERTICAL); break;
        case WidgetDef::Scroll::Horizontal: scroll->setDirection(ScrollView::Direction::HORIZONTAL); break;
        case WidgetDef::Scroll::Both: scroll->setDirection(ScrollView::Direction::BOTH); break;
      }
      scroll->setBounceEnabled(def.bounce);
      return scroll;
    }
    case WidgetKind::PageView: {
      PageView* pages = PageView::create();
      applyLayout(def, *pages);
      pages->setClippingEnabled(true);
      return pages;
    }
  }
  // Reached only by a kind outside the cases; buildWidgetTree then skips that widget with its
  // children.
  return nullptr;
}

}  // namespace

Widget* buildWidgetTree(const WidgetDef& def, bool screenRoot) {
  Widget* widget = makeWidget(def);
  if (!widget) return nullptr;
  widget->setName(def.name);
  widget->setTag(def.tag);
  if (def.anchorX || def.anchorY) {
    // A side left out keeps the widget's present anchor: only anchorX = 0 on a centred one gives
    // (0, 0.5).
    widget->setAnchorPoint(Vec2(def.anchorX.value_or(widget->getAnchorPoint().x),
                                def.anchorY.value_or(widget->getAnchorPoint().y)));
  }
  // Labels took their size as their text area above.
  if ((def.width || def.height) && def.kind != WidgetKind::Label) {
    // The missing side keeps its current size, so width 300 on a 100 x 40 widget gives 300 x 40.
    widget->setSize(Size(def.width.value_or(widget->getSize().width), def.height.value_or(widget->getSize().height)));
  }
  widget->setPosition(def.x, def.y);
  widget->setLocalZOrder(def.z);
  widget->setVisible(def.visible);
  widget->setEnabled(def.enabled);
  widget->setBright(def.bright);
  // When not given, the type keeps its own default.
  if (def.touchable) widget->setTouchEnabled(*def.touchable);
  widget->setScale(def.scaleX, def.scaleY);
  widget->setRotation(def.rotation);
  widget->setOpacity(def.opacity);
  widget->setColor(def.color);

  auto* scroll = dynamic_cast<ScrollView*>(widget);
  if (scroll) {
    scroll->setInnerContainerSize(Size(def.innerWidth, def.innerHeight));
    // Children of a column or row scroll view line up in its inner container.
    scroll->getInnerContainer()->setLayoutType(scroll->getLayoutType());
    // Comes after the arrangement was read for the inner container; switching to ABSOLUTE first
    // would lose it.
    scroll->setLayoutType(Layout::Type::ABSOLUTE);
  }
  auto* pages = dynamic_cast<PageView*>(widget);
  // ScrollView and PageView are layouts too, so they are ruled out first: docking is for the other
  // layouts only.
  auto* layout = scroll || pages ? nullptr : dynamic_cast<Layout*>(widget);
  for (const WidgetDef& childDef : def.children) {
    // Passing false limits the centre default to direct children of the screen root.
    Widget* child = buildWidgetTree(childDef, false);
    if (!child) continue;
    if (pages) pages->addPage(static_cast<Layout*>(child));  // the parser lets only layouts through
    else widget->addChild(child);
    // An undocked child of the screen root becomes Dock::Centre; deeper down Dock::None stays and
    // setChildDock isn't called.
    const Dock dock = childDef.dock == Dock::None && screenRoot ? Dock::Centre : childDef.dock;
    if (layout && dock != Dock::None) layout->setChildDock(child, dock);
  }
  // Read after the size was set and the children added, so the docking width is that of the
  // finished layout.
  if (layout) layout->setDockingWidth(layout->getContentSize().width);
  if (scroll) {
    // Start at the top-left end whatever the children did to the size.
    scroll->jumpToPercentBothDirection(Vec2::ZERO);
  }
  return widget;
}

}  // namespace engine::ui
