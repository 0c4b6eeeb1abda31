// Crash-safe file operations: a file is replaced whole or not at all, and a
// file moved aside never lands on one that is already there.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `data`: writes a temporary file in the same directory,
// syncs it, renames it over `path` and syncs the directory. Killing the
// process at any moment leaves either the old or the new content at `path`.
// Missing parent directories are created (mode 0700). Returns false, logged
// with the file's name, on any failure; `path` is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view data);

// Deletes the temporaries that a writer of `path` killed mid-write left
// behind. Only call it while no other process writes `path`. Returns how many
// were removed.
int removeAtomicWriteLeftovers(const std::string& path);

// Renames `from` to `to` unless `to` already exists. False with errno set
// (EEXIST when `to` exists) when nothing was renamed.
bool renameNoReplace(const std::string& from, const std::string& to);

}  // namespace engine
