// The message box: always an error line, and the backend once one is set.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"

namespace {

TEST(MessageBox, LogsAlwaysAndHandsTitleAndTextToTheBackend) {
  std::vector<std::string> errors;
  engine::log::setSink([&](engine::LogLevel l, const std::string&, const std::string& text) {
    if (l == engine::LogLevel::Error) errors.push_back(text);
  });
  std::vector<std::pair<std::string, std::string>> shown;

  engine::showMessageBox("tip", "qkzpe");
  // The backend is in place only between the first and the last call, so shown must hold just the
  // second pair while errors counts three lines.
  engine::setMessageBoxBackend([&](const std::string& title, const std::string& text) {
    shown.emplace_back(title, text);
  });
  engine::showMessageBox("tip", "second");
  engine::setMessageBoxBackend({});
  engine::showMessageBox("tip", "third");
  // The sink writes to the local errors vector by reference, so it is replaced before that vector
  // dies, and before an ASSERT can leave the test early.
  engine::log::setSink({});

  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("tip"), std::string::npos);
  EXPECT_NE(errors[0].find("qkzpe"), std::string::npos);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"tip", "second"}}));
}

}  // namespace
