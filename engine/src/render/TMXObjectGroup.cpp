// TMXObjectGroup: object dictionaries built from a parsed object group.
#include "engine/render/TMXObjectGroup.h"

#include <new>

namespace engine {

// Turns a parsed object group into dictionaries of strings that can be looked up by object name.
// Everything is copied or converted in init, so the parsed group is not needed afterwards.
TMXObjectGroup* TMXObjectGroup::create(const ObjectGroupDef& group, float mapPixelHeight) {
  auto* result = new (std::nothrow) TMXObjectGroup();
  if (!result) return nullptr;
  result->init(group, mapPixelHeight);
  result->autorelease();
  return result;
}

void TMXObjectGroup::init(const ObjectGroupDef& group, float mapPixelHeight) {
  name_ = group.name;
  properties_ = group.properties;
  // The sign of y changes because the map file counts down and nodes count up: (8, 16) becomes (8,
  // -16).
  offset_ = Vec2(group.offset.x, -group.offset.y);
  objects_.reserve(group.objects.size());
  for (const TileObjectDef& object : group.objects) objects_.push_back(objectDictionary(object, mapPixelHeight));
}

std::string TMXObjectGroup::getProperty(const std::string& name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? std::string() : it->second;
}

// Returns a copy of the first object with this name, or an empty dictionary. Objects without a
// name entry are passed over.
TMXObjectGroup::ValueMap TMXObjectGroup::getObject(const std::string& name) const {
  for (const ValueMap& object : objects_) {
    auto it = object.find("name");
    if (it != object.end() && it->second == name) return object;
  }
  return {};
}

}  // namespace engine
