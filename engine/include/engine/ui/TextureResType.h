// TextureResType: where a widget's picture comes from — a picture file by
// resource name, or a frame of a loaded sprite sheet by frame name.
#pragma once

namespace engine::ui {

enum class TextureResType { LOCAL = 0, PLIST = 1 };

}  // namespace engine::ui
