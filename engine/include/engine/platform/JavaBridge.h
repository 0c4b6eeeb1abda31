// JavaBridge: the desktop's stand-in for the app's Java side — static methods
// registered under (class path, method name, signature), looked up and called
// by the game, with a log of the calls made for the headless runner.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

// A method found by JavaBridge::getStaticMethodInfo(), ready to be called.
struct JavaMethodInfo {
  std::string classPath;
  std::string methodName;
  std::string signature;
};

class JavaBridge {
 public:
  // What a registered method runs.
  using StaticMethod = std::function<void()>;

  // The process's registry, which start-up fills through registerDesktopJavaMethods().
  static JavaBridge* getInstance();

  // Adds a method or replaces the one under the same key. An empty function
  // is refused (false).
  bool registerStaticMethod(const std::string& classPath, const std::string& methodName,
                            const std::string& signature, StaticMethod method);
  // False when no such method was registered.
  bool unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                              const std::string& signature);
  // Drops every method and the call log.
  void clear();

  // The method, or nothing when none is registered under exactly this key.
  std::optional<JavaMethodInfo> getStaticMethodInfo(const std::string& classPath,
                                                    const std::string& methodName,
                                                    const std::string& signature) const;
  // Runs a method that returns nothing and logs the call. False, with nothing
  // run, when the method is no longer registered.
  bool callStaticVoidMethod(const JavaMethodInfo& info);

  // Names of the methods run so far, in call order.
  const std::vector<std::string>& getCallLog() const { return callLog_; }
  void clearCallLog() { callLog_.clear(); }

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, StaticMethod> methods_;
  std::vector<std::string> callLog_;
};

}  // namespace engine
