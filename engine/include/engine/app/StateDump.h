// StateDump: the JSON picture of a running game that --dump-state writes and
// tests read: frame count, the running scene, its node tree with world
// bounding boxes, and sections game code registers (the profile, the battle).
#pragma once

#include <json/json.h>

#include <functional>
#include <string>

namespace engine {

class Node;

namespace state_dump {

// Adds a section "name" to every dump; registering a name again replaces it.
void registerSection(const std::string& name, std::function<Json::Value()> producer);
void unregisterSection(const std::string& name);

// Adds fields to a node's entry (widgets add touchable, enabled, text, ...).
// Every describer runs for every node; each checks the node's kind itself.
void registerNodeDescriber(const std::string& name, std::function<void(const Node&, Json::Value&)> describer);

// One node and its subtree.
Json::Value describeTree(const Node& node);
// The whole dump for the running scene.
Json::Value build(std::uint64_t frames);
// Writes build() to `path`; logs and returns false when it can't.
bool writeToFile(const std::string& path, std::uint64_t frames);

}  // namespace state_dump
}  // namespace engine
