// AssetCheck: loads one game file with the reader for its kind and describes
// it in one line (frames, layers, objects, emitter, size, bones, movements,
// widgets, actions), or says why it cannot be used.
#pragma once

#include <string>

namespace assetcheck {

struct Outcome {
  bool ok = false;
  std::string summary;  // what the file holds, or the error
};

// `name` is a resource name below the FileUtils root (which the caller sets).
// Kinds: .tmx, .plist (sheet or particle description), .png, .wav/.ogg,
// .ExportJson/.json (armature or layout).
Outcome check(const std::string& name);

// True for the file kinds check() knows.
bool isCheckable(const std::string& name);

}  // namespace assetcheck
