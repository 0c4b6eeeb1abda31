// ImageView: one picture over the widget's rectangle.
#include "engine/ui/ImageView.h"

#include "engine/base/CreateFunc.h"

namespace engine::ui {

// Shows one picture stretched or placed over the widget's rectangle. Each change of picture,
// scale-9 flag or cap insets may give a new node, so the old one is held, the change made, the
// inner renderer swapped and the picture placed again. Loading also adapts the widget's size to
// the picture unless a custom size is set.
ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
  ImageView* image = create();
  if (image) image->loadTexture(name, type);
  return image;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
  Node* old = picture_.getNode();
  RefPtr<Node> keep(old);
  picture_.load(name, type);
  replaceInnerRenderer(old, picture_.getNode());
  if (!hasCustomSize() && picture_.hasPicture()) setAdaptedSize(picture_.getOriginalSize());
  else onSizeChanged();
}


void ImageView::setScale9Enabled(bool enabled) {
  // An unchanged flag returns early and leaves the current node in place.
  if (enabled == picture_.isScale9()) return;
  Node* old = picture_.getNode();
  RefPtr<Node> keep(old);
  picture_.setScale9(enabled, picture_.getCapInsets());
  replaceInnerRenderer(old, picture_.getNode());
  onSizeChanged();
}

void ImageView::setCapInsets(const Rect& capInsets) {
  Node* old = picture_.getNode();
  RefPtr<Node> keep(old);
  // The flag is passed on unchanged; only the insets differ.
  picture_.setScale9(picture_.isScale9(), capInsets);
  replaceInnerRenderer(old, picture_.getNode());
  onSizeChanged();
}

void ImageView::onSizeChanged() { picture_.place(getContentSize(), true); }

Widget* ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const ImageView&>(source);
  Node* old = picture_.getNode();
  RefPtr<Node> keep(old);
  picture_.copyFrom(other.picture_);
  replaceInnerRenderer(old, picture_.getNode());
  // The size itself isn't taken from the source here; the copied picture is fitted to this
  // widget's current size.
  onSizeChanged();
}

}  // namespace engine::ui
