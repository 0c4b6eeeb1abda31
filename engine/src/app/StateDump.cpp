// Building and writing the --dump-state JSON.
#include "engine/app/StateDump.h"

#include <fstream>
#include <map>
#include <memory>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine::state_dump {
namespace {

// Turns the running scene into a JSON document and writes it to a file. Other code plugs in
// through a shared registry: section producers add top-level entries, and node describers add
// fields to each node of the tree. Both are called while build() runs, so what they capture must
// still be alive then.
struct Registry {
  std::map<std::string, std::function<Json::Value()>> sections;
  std::map<std::string, std::function<void(const Node&, Json::Value&)>> describers;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Written as an array in the order x, y, width, height.
Json::Value rectJson(const Rect& r) {
  Json::Value v(Json::arrayValue);
  v.append(r.origin.x);
  v.append(r.origin.y);
  v.append(r.size.width);
  v.append(r.size.height);
  return v;
}

}  // namespace

// Registering a name again replaces the producer before it.
void registerSection(const std::string& name, std::function<Json::Value()> producer) {
  registry().sections[name] = std::move(producer);
}

void unregisterSection(const std::string& name) { registry().sections.erase(name); }

void registerNodeDescriber(const std::string& name, std::function<void(const Node&, Json::Value&)> describer) {
  registry().describers[name] = std::move(describer);
}

Json::Value describeTree(const Node& node) {
  Json::Value v(Json::objectValue);
  v["class"] = node.getClassName();
  v["name"] = node.getName();
  v["tag"] = node.getTag();
  Json::Value pos(Json::arrayValue);
  pos.append(node.getPosition().x);
  pos.append(node.getPosition().y);
  v["position"] = pos;
  v["bbox"] = rectJson(node.getWorldBoundingBox());
  v["visible"] = node.isVisible();
  v["opacity"] = node.getOpacity();
  v["z"] = node.getLocalZOrder();
  // Describers run in name order after the built-in fields, so one that writes an existing key,
  // such as "z", replaces it. "children" is set afterwards and wins over a describer's value when
  // the node has children.
  for (const auto& [name, describer] : registry().describers) describer(node, v);
  if (node.getChildrenCount() > 0) {
    Json::Value children(Json::arrayValue);
    for (const Node* child : node.getChildren()) children.append(describeTree(*child));
    v["children"] = children;
  }
  return v;
}

Json::Value build(std::uint64_t frames) {
  Json::Value root(Json::objectValue);
  root["frames"] = static_cast<Json::UInt64>(frames);
  const Scene* scene = Director::getInstance()->getRunningScene();
  root["scene"] = scene ? scene->getClassName() : "";
  // With no running scene, "scene" is an empty string and "tree" is null; the sections are still
  // produced.
  root["tree"] = scene ? describeTree(*scene) : Json::Value(Json::nullValue);
  // Sections come last, so one named "tree" would replace the node tree.
  for (const auto& [name, producer] : registry().sections) root[name] = producer();
  return root;
}

bool writeToFile(const std::string& path, std::uint64_t frames) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  // The whole text is built before the file is opened, because opening it truncates the old
  // contents.
  const std::string text = Json::writeString(builder, build(frames));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush is part of the test: a write that only fails when the buffer is emptied, as on a
  // full disk, is reported too.
  if (!out || !(out << text << '\n') || !out.flush()) {
    WF_LOG_ERROR("StateDump", "cannot write the state dump to \"%s\"", path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine::state_dump
