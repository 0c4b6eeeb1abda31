/*
 * Collects pictures under unique names, asks the shelf packer for a place for each, and copies
 * them into one texture. The layout, the entries and the resulting frame list share one index
 * order, which ties each name to its rectangle.
 */
#include "assetgen/pack/SheetBuilder.h"

#include <stdexcept>
#include <utility>

#include "assetgen/pack/ShelfPacker.h"

namespace assetgen {

void SheetBuilder::add(const std::string& frameName, Surface picture) {
  for (const Entry& e : frames_)
    if (e.name == frameName) throw std::runtime_error("frame \"" + frameName + "\" added twice");
  frames_.push_back({frameName, std::move(picture)});
}

BuiltSheet SheetBuilder::build(const std::string& textureFileName) const {
  std::vector<PackSize> sizes;
  for (const Entry& e : frames_) sizes.push_back({e.picture.width(), e.picture.height()});
  // The default padding and side limit apply here; the border drawn below relies on that padding.
  const std::optional<PackLayout> layout = packShelves(sizes);
  if (!layout)
    throw std::runtime_error(textureFileName + ": frames do not fit one " +
                             std::to_string(kMaxTextureSide) + " px texture");

  BuiltSheet sheet;
  sheet.width = layout->width;
  sheet.height = layout->height;
  Surface texture(layout->width, layout->height);
  cairo_t* cr = texture.cr();
  for (size_t i = 0; i < frames_.size(); ++i) {
    const Entry& e = frames_[i];
    const PackPosition at = layout->positions[i];
    const int w = e.picture.width();
    const int h = e.picture.height();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, e.picture.image(), at.x, at.y);
    // The context owns this pattern, so it is not destroyed here.
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    // One pixel more on each side, filled by the pad extend. A 10 px wide frame at x 2 covers
    // columns 1 to 12, and its neighbour at 14 starts at 13, so borders touch without overlapping.
    cairo_rectangle(cr, at.x - 1, at.y - 1, w + 2, h + 2);
    cairo_fill(cr);
    cairo_restore(cr);
    sheet.frames.push_back({e.name, at.x, at.y, w, h});
  }
  sheet.png = texture.encodePng();
  sheet.plist = writeAtlasPlist(textureFileName, sheet.width, sheet.height, sheet.frames);
  return sheet;
}

}  // namespace assetgen
