// The platform message box: every message is logged as an error, and shown
// by a window backend once one is plugged in (headless runs only log).
#pragma once

#include <functional>
#include <string>

namespace engine {

using MessageBoxBackend = std::function<void(const std::string& title, const std::string& text)>;

// Logs the message, then hands it to the backend if there is one.
void showMessageBox(const std::string& title, const std::string& text);

// The window module plugs its dialog in here; an empty function goes back to
// logging only.
void setMessageBoxBackend(MessageBoxBackend backend);

}  // namespace engine
