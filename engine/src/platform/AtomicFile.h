// Crash-safe file operations: a file is replaced whole or not at all, and a
// file moved aside never lands on one that is already there.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `data`: writes a temporary file in the same directory,
// syncs it, renames it over `path` and syncs the directory. Killing the
// process at any moment leaves either the old or the new content at `path`.
// Missing parent directories are created (mode 0700). A symbolic link at
// `path` is written through: its target is replaced, in the target's folder.
// Returns false, logged with the file's name, on any failure; `path` is then
// untouched.
bool writeFileAtomically(const std::string& path, std::string_view data);

// The file a chain of symbolic links at `path` ends in (which may not exist
// yet); `path` itself when it is no link. A loop of links gives `path`.
std::string followLinks(const std::string& path);

// Creates `path` with `data` (mode 0600) and syncs it; never replaces a file
// that is there (false with errno EEXIST). A failed write removes the file.
bool writeNewFile(const std::string& path, std::string_view data);

// Deletes the temporaries that a writer of `path` killed mid-write left
// behind. Only call it while no other process writes `path`. Returns how many
// were removed.
int removeAtomicWriteLeftovers(const std::string& path);

// Renames `from` to `to` unless `to` already exists. False with errno set
// (EEXIST when `to` exists) when nothing was renamed.
bool renameNoReplace(const std::string& from, const std::string& to);

}  // namespace engine
