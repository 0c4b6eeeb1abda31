// ActionManagerEx: the widget actions of every layout file loaded so far,
// played by (layout file, action name). A file is named by its base name
// ("gameresult_1.ExportJson"); a full path ("ui/gameresult/...") is reduced
// to it. Loading a file again rebinds that file's actions to the new tree;
// the ActionObject pointers handed out stay valid until releaseActions().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ActionObject.h"
#include "engine/ui/LayoutDef.h"

namespace engine::ui {

class Widget;

class ActionManagerEx {
 public:
  static ActionManagerEx* getInstance();
  // The instance if one exists, without making one.
  static ActionManagerEx* peekInstance();
  // Stops and forgets every action and the instance (shutdown).
  static void destroyInstance();
  ~ActionManagerEx();
  ActionManagerEx(const ActionManagerEx&) = delete;
  ActionManagerEx& operator=(const ActionManagerEx&) = delete;

  // Plays the action and returns it; null (logged) when the file has no
  // action of that name.
  ActionObject* playActionByName(const std::string& file, const std::string& name);
  ActionObject* playActionByName(const std::string& file, const std::string& name, ActionObject::Callback callback);
  // The action, or null (no log: callers test for it).
  ActionObject* getActionByName(const std::string& file, const std::string& name) const;
  // Stops and forgets every action of every file.
  void releaseActions();

  // ---- for the layout reader ----
  // The actions of `file`, bound to `root`.
  void setActions(const std::string& file, const std::vector<ActionDef>& actions, Widget* root);
  // `root` is going away: its actions stop and lose their tree.
  void forgetRoot(Widget* root);

  static std::string keyForFile(const std::string& file);

 private:
  ActionManagerEx() = default;
  static std::unique_ptr<ActionManagerEx>& slot();

  std::map<std::string, std::map<std::string, RefPtr<ActionObject>>> files_;
};

}  // namespace engine::ui
