/*
 * Keeps recipes in the order they were added, which is the order generate() runs them in.
 */
#include "assetgen/gen/Registry.h"

#include <stdexcept>
#include <utility>

namespace assetgen {

void Registry::add(std::string name, std::function<void(AssetSet&)> make) {
  if (name.empty() || !make) throw std::invalid_argument("recipe without a name or a body");
  // Names must be unique because find returns the first match, which would hide a second recipe.
  if (find(name)) throw std::invalid_argument("recipe \"" + name + "\" registered twice");
  recipes_.push_back({std::move(name), std::move(make)});
}

const Recipe* Registry::find(std::string_view name) const {
  for (const Recipe& r : recipes_)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace assetgen
