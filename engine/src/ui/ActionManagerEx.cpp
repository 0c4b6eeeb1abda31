// ActionManagerEx: the per-file tables of widget actions.
#include "engine/ui/ActionManagerEx.h"

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Keeps widget actions in one table per file, looked up by name, and ties them to the widget tree
// they act on. setActions fills a file's table and binds it to a root, playActionByName finds an
// action and starts it, and forgetRoot unties the actions from a root without deleting them. The
// single instance lives in a static slot, is made on first request and can be destroyed and made
// anew.
std::unique_ptr<ActionManagerEx>& ActionManagerEx::slot() {
  static std::unique_ptr<ActionManagerEx> instance;
  return instance;
}

ActionManagerEx* ActionManagerEx::getInstance() {
  auto& instance = slot();
  if (!instance) instance.reset(new ActionManagerEx());
  return instance.get();
}

// Returns null when there is no instance, so code that just wants to check does not create one.
ActionManagerEx* ActionManagerEx::peekInstance() { return slot().get(); }

void ActionManagerEx::destroyInstance() { slot().reset(); }

ActionManagerEx::~ActionManagerEx() { releaseActions(); }

std::string ActionManagerEx::keyForFile(const std::string& file) {
  // Accepts both kinds of separator: "ui/menu/Main.json" becomes "Main.json". Files of the same
  // name in different folders therefore share one table.
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The table keeps its own reference, so the caller gets a borrowed pointer. An unknown file or
// name gives null, and nothing is added to the tables.
ActionObject* ActionManagerEx::getActionByName(const std::string& file, const std::string& name) const {
  const auto table = files_.find(keyForFile(file));
  if (table == files_.end()) return nullptr;
  const auto action = table->second.find(name);
  return action == table->second.end() ? nullptr : action->second.get();
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name) {
  ActionObject* action = getActionByName(file, name);
  if (!action) {
    WF_LOG_WARN("ui", "no widget action \"%s\" in \"%s\"", name.c_str(), keyForFile(file).c_str());
    return nullptr;
  }
  action->play();
  return action;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name,
                                                ActionObject::Callback callback) {
  ActionObject* action = getActionByName(file, name);
  if (!action) {
    WF_LOG_WARN("ui", "no widget action \"%s\" in \"%s\"", name.c_str(), keyForFile(file).c_str());
    return nullptr;
  }
  action->play(std::move(callback));
  return action;
}

void ActionManagerEx::releaseActions() {
  // Emptied first: a callback released with its action may look at the table.
  auto files = std::move(files_);
  // A moved-from map is valid but its contents are unspecified; clearing makes sure that it is
  // empty.
  files_.clear();
  for (auto& [file, actions] : files) {
    for (auto& [name, action] : actions) {
      // Stopped while the tree is still bound, and untied from it afterwards.
      action->stop();
      action->bind(nullptr);
    }
  }
}

void ActionManagerEx::setActions(const std::string& file, const std::vector<ActionDef>& actions, Widget* root) {
  auto& table = files_[keyForFile(file)];
  // Actions the file no longer has keep their objects but lose the tree.
  for (auto& [name, action] : table) action->bind(nullptr);
  for (const ActionDef& def : actions) {
    // Creates an empty slot if the name is new. A known action keeps its object and gets a new
    // definition, so pointers handed out earlier stay good when a file is loaded again.
    RefPtr<ActionObject>& action = table[def.name];
    if (action) {
      action->setDefinition(def);
    } else {
      // Takes over the reference the new object starts with instead of adding a second one.
      action = RefPtr<ActionObject>::adopt(new ActionObject(def));
    }
    action->bind(root);
  }
  if (root && !actions.empty()) root->actionRoot_ = true;
}

// Compares pointers without touching the widget, so it can be called while the root is being torn
// down. The actions stay in their tables, and setActions can bind them to a new tree.
void ActionManagerEx::forgetRoot(Widget* root) {
  for (auto& [file, actions] : files_) {
    for (auto& [name, action] : actions) {
      if (action->getRoot() == root) action->bind(nullptr);
    }
  }
}

}  // namespace engine::ui
