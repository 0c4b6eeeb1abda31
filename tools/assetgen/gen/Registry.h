// Registry: the named recipes the generator knows. A recipe draws one
// picture, one set of sheet frames or one sound into an AssetSet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assetgen/gen/AssetSet.h"

namespace assetgen {

struct Recipe {
  std::string name;  // "group.what", e.g. "ui.buttons", "music.trail_theme"
  std::function<void(AssetSet&)> make;
};

class Registry {
 public:
  // A name given twice throws std::invalid_argument.
  void add(std::string name, std::function<void(AssetSet&)> make);
  const std::vector<Recipe>& recipes() const { return recipes_; }
  const Recipe* find(std::string_view name) const;

 private:
  std::vector<Recipe> recipes_;  // in registration order, which is run order
};

}  // namespace assetgen
