// runGameBinary: runs the built game as a child process and returns its exit
// status and everything it printed, for tests of the real command line.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct GameRun {
  int status = -1;     // exit code; -1 when it could not start or did not exit
  std::string output;  // stderr and stdout
};

// `args` follow the binary's path on a shell command line.
inline GameRun runGameBinary(const std::string& args) {
  const std::string cmd = std::string(WF_BINARY_DIR) + "/wagonfire " + args + " 2>&1";
  GameRun run;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}
