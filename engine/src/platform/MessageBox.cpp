// Message boxes: logged always, shown when a backend is set.
#include "engine/platform/MessageBox.h"

#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct BackendSlot {
  std::mutex mutex;
  MessageBoxBackend backend;
};

BackendSlot& slot() {
  static BackendSlot s;
  return s;
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
  WF_LOG_ERROR("MessageBox", "%s: %s", title.c_str(), text.c_str());
  MessageBoxBackend backend;
  {
    std::lock_guard<std::mutex> lock(slot().mutex);
    backend = slot().backend;
  }
  // Called outside the lock: a dialog blocks, and may itself show a message.
  if (backend) backend(title, text);
}

void setMessageBoxBackend(MessageBoxBackend backend) {
  std::lock_guard<std::mutex> lock(slot().mutex);
  slot().backend = std::move(backend);
}

}  // namespace engine
