// datacodec: command-line front of the game's data codec. Exit codes: 0 done,
// 1 the command failed (reason on stderr), 2 bad arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: datacodec encode IN OUT\n"
    "       datacodec decode IN OUT\n"
    "       datacodec pack DIR OUT\n"
    "IN and OUT may be \"-\" for standard input and standard output.\n";

}  // namespace

// Checks the arguments, runs one command and maps its Outcome to the exit code.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The program name, a command and its two operands make 4.
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  datacodec::Outcome outcome;
  if (command == "encode")
    outcome = datacodec::encodeCommand(argv[2], argv[3]);
  else if (command == "decode")
    outcome = datacodec::decodeCommand(argv[2], argv[3]);
  else if (command == "pack")
    outcome = datacodec::packCommand(argv[2], argv[3]);
  else {
    // An unknown command counts as bad arguments, so it exits with 2 before any file is touched.
    std::fprintf(stderr, "datacodec: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return 2;
  }
  // A message can accompany success, as when pack finds no records; it goes to stderr, clear of
  // output on stdout, and the exit code stays 0.
  if (!outcome.message.empty()) std::fprintf(stderr, "datacodec: %s\n", outcome.message.c_str());
  return outcome.ok ? 0 : 1;
}
