// TMXObjectGroup: one object group of a tile map as the game reads it — a
// name, properties and its objects, each a string dictionary (the world
// map's stage markers come from the group "object").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/formats/TileMap.h"
#include "engine/math/Vec2.h"

namespace engine {

class TMXObjectGroup : public Ref {
 public:
  using ValueMap = std::map<std::string, std::string>;

  // `mapPixelHeight` turns the file's y-down positions into y-up ones.
  static TMXObjectGroup* create(const ObjectGroupDef& group, float mapPixelHeight);

  const std::string& getGroupName() const { return name_; }
  // The group's own property, or "" when it has none of that name.
  std::string getProperty(const std::string& name) const;
  const ValueMap& getProperties() const { return properties_; }
  // The group's offset in map pixels, y up.
  const Vec2& getPositionOffset() const { return offset_; }

  // In file order. Each holds the object's properties plus "name", "type",
  // "x", "y" (map pixels, y up: the bottom-left of a box, a point's own
  // place), "width" and "height"; those keys win over properties so named.
  const std::vector<ValueMap>& getObjects() const { return objects_; }
  // The first object named `name`, or an empty dictionary.
  ValueMap getObject(const std::string& name) const;

 private:
  TMXObjectGroup() = default;
  void init(const ObjectGroupDef& group, float mapPixelHeight);

  std::string name_;
  ValueMap properties_;
  Vec2 offset_;
  std::vector<ValueMap> objects_;
};

}  // namespace engine
