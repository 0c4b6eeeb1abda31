// The registry of Java-side static methods and its call log.
#include "engine/platform/JavaBridge.h"

#include "engine/base/Log.h"

namespace engine {

// Keeps callable bodies in a table keyed by class path, method name and signature. A caller gets a
// JavaMethodInfo from getStaticMethodInfo() and hands it to callStaticVoidMethod(), which logs the
// name and runs the body.
JavaBridge* JavaBridge::getInstance() {
  static JavaBridge instance;
  return &instance;
}

bool JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                      const std::string& signature, StaticMethod method) {
  if (!method) {
    WF_LOG_ERROR("JavaBridge", "refused to register %s.%s%s without a body", classPath.c_str(),
                 methodName.c_str(), signature.c_str());
    return false;
  }
  // Registering the same key again replaces the earlier body, while overloads with different
  // signatures live side by side.
  methods_.insert_or_assign(Key{classPath, methodName, signature}, std::move(method));
  return true;
}

bool JavaBridge::unregisterStaticMethod(const std::string& classPath, const std::string& methodName,
                                        const std::string& signature) {
  return methods_.erase(Key{classPath, methodName, signature}) != 0;
}

void JavaBridge::clear() {
  methods_.clear();
  callLog_.clear();
}

std::optional<JavaMethodInfo> JavaBridge::getStaticMethodInfo(const std::string& classPath,
                                                              const std::string& methodName,
                                                              const std::string& signature) const {
  if (methods_.count(Key{classPath, methodName, signature}) == 0) return std::nullopt;
  return JavaMethodInfo{classPath, methodName, signature};
}

bool JavaBridge::callStaticVoidMethod(const JavaMethodInfo& info) {
  // The info carries names only, so the body is looked up anew: a method unregistered in the
  // meantime gives false and no log entry, and a replaced one runs its new body.
  const auto it = methods_.find(Key{info.classPath, info.methodName, info.signature});
  if (it == methods_.end()) return false;
  // A copy, so a method that registers or unregisters methods runs safely.
  const StaticMethod method = it->second;
  // Logged before the body runs, so calls made from inside it come later in the log.
  callLog_.push_back(info.methodName);
  method();
  return true;
}

}  // namespace engine
