// The settings file: one JSON document of typed values, read once, rewritten
// whole and atomically on every change, set aside when it cannot be used.
#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "platform/AtomicFile.h"

namespace engine {
namespace {

constexpr const char* kTag = "UserDefault";
// Written so a later layout of the file can tell itself apart.
constexpr int kFormatVersion = 1;
// Earlier broken files from the same second get "-1", "-2", ... behind the time.
constexpr int kMaxBackupsPerSecond = 100;

// Type names as the file spells them; the order follows the variant's.
constexpr const char* kTypeNames[] = {"int", "float", "string", "bool"};

std::unique_ptr<UserDefault>& processInstance() {
  // Builds the log first so it is torn down after the store, whose destructor
  // may still report a failed write at exit.
  static const LogLevel logReady = log::level();
  (void)logReady;
  static std::unique_ptr<UserDefault> instance;
  return instance;
}

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}

// Not an errno: the path names something other than a regular file.
constexpr int kNotRegular = -1;

// 0, or the errno of the failure (ENOENT when the file is simply not there),
// or kNotRegular. Opened without blocking, so a FIFO cannot hang start-up.
int readWholeFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  int err = 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = kNotRegular;
  } else {
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        out.append(chunk, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        err = errno;
        break;
      }
    }
  }
  ::close(fd);
  return err;
}

std::string readErrorText(int err) { return err == kNotRegular ? "not a regular file" : std::strerror(err); }

// Why nothing can be written beside or over `path` although it was read, or
// "": the player made the file or its folder read-only. Root could write
// regardless; the mode bits are what the player set.
std::string readOnlyReason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return "the file is read-only";
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  if (dir.empty()) dir = path.find('/') == 0 ? "/" : ".";
  if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return "its folder is read-only";
  return "";
}

// jsoncpp reports errors over several lines; a log line wants one.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

template <typename Value>
bool parseEntry(const Json::Value& entry, Value& out, std::string& why) {
  if (!entry.isObject() || !entry["type"].isString() || !entry.isMember("value")) {
    why = "not a {\"type\", \"value\"} object";
    return false;
  }
  const std::string type = entry["type"].asString();
  const Json::Value& v = entry["value"];
  if (type == "int" && v.isInt()) {
    out = v.asInt();
  } else if (type == "float" && v.isDouble() && std::isfinite(v.asDouble()) &&
             std::fabs(v.asDouble()) <= FLT_MAX) {
    out = static_cast<float>(v.asDouble());
  } else if (type == "string" && v.isString()) {
    out = v.asString();
  } else if (type == "bool" && v.isBool()) {
    out = v.asBool();
  } else {
    why = "type \"" + type + "\" with a value that is not one";
    return false;
  }
  return true;
}

// Fills `values` from the document. False (with `why`) when the text is not
// a settings document at all; an entry that is not a proper typed value is
// only dropped, named in `dropped`, so one bad key costs just that key.
template <typename Map>
bool parseDocument(const std::string& text, Map& values, std::string& why, std::vector<std::string>& dropped) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception& e) {  // nesting beyond the reader's limit
    errors = e.what();
  }
  if (!parsed) {
    why = oneLine(errors);
    return false;
  }
  if (!root.isObject() || !root["values"].isObject()) {
    why = "no \"values\" object";
    return false;
  }
  const Json::Value& entries = root["values"];
  for (const std::string& key : entries.getMemberNames()) {
    typename Map::mapped_type value;
    std::string entryWhy;
    if (!parseEntry(entries[key], value, entryWhy)) {
      dropped.push_back("\"" + key + "\" (" + entryWhy + ")");
      continue;
    }
    values.emplace(key, std::move(value));
  }
  return true;
}

template <typename Map>
std::string writeDocument(const Map& values) {
  Json::Value root(Json::objectValue);
  root["version"] = kFormatVersion;
  Json::Value& entries = root["values"] = Json::Value(Json::objectValue);
  for (const auto& [key, value] : values) {
    Json::Value entry(Json::objectValue);
    entry["type"] = kTypeNames[value.index()];
    std::visit([&entry](const auto& v) {
      using T = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<T, float>)
        entry["value"] = static_cast<double>(v);
      else
        entry["value"] = v;
    }, value);
    entries[key] = std::move(entry);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  // Raw bytes out: escaping would turn bytes that are not UTF-8 into U+FFFD.
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root) + "\n";
}

}  // namespace

UserDefault* UserDefault::getInstance() {
  auto& instance = processInstance();
  if (!instance) instance = std::make_unique<UserDefault>();
  return instance.get();
}

void UserDefault::destroyInstance() { processInstance().reset(); }

static std::string& dataFolderSetting() {
  static std::string folder;
  return folder;
}

void UserDefault::setDataFolder(const std::string& folder) { dataFolderSetting() = folder; }

std::string UserDefault::getDataFolder() {
  if (!dataFolderSetting().empty()) return dataFolderSetting();
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  return ec || exe.empty() ? std::string("settings") : exe;
}

std::string UserDefault::defaultFilePath() {
  const std::string folder = "/" + getDataFolder() + "/settings.json";
  // The XDG rules ignore a relative data home.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + folder;
  const std::string home = homeDirectory();
  if (home.empty()) {
    WF_LOG_WARN(kTag, "no home directory; keeping settings in the working directory");
    return "settings.json";
  }
  return home + "/.local/share" + folder;
}

UserDefault::UserDefault(std::string filePath) : path_(std::move(filePath)), target_(path_) {}

UserDefault::~UserDefault() {
  if (dirty_) write();
}

void UserDefault::setFilePath(const std::string& filePath) {
  if (dirty_) write();
  path_ = filePath.empty() ? defaultFilePath() : filePath;
  target_ = path_;
  values_.clear();
  loaded_ = dirty_ = blocked_ = false;
  whyUnsaved_.clear();
}

void UserDefault::reload() {
  loaded_ = false;
  ensureLoaded();
}

void UserDefault::ensureLoaded() {
  if (!loaded_) load();
}

void UserDefault::load() {
  loaded_ = true;
  values_.clear();
  dirty_ = blocked_ = false;
  whyUnsaved_.clear();
  target_ = followLinks(path_);
  removeAtomicWriteLeftovers(target_);

  std::string text;
  const int err = readWholeFile(target_, text);
  if (err == ENOENT) {
    WF_LOG_INFO(kTag, "no settings file \"%s\" yet; starting with defaults", path_.c_str());
    checkWritable();
    return;
  }
  if (err != 0) {
    // What is there may be the player's own: leave it be, and write nothing over it.
    block("cannot read settings file \"" + path_ + "\": " + readErrorText(err));
    return;
  }
  std::string why;
  std::vector<std::string> dropped;
  if (!parseDocument(text, values_, why, dropped)) {
    WF_LOG_ERROR(kTag, "settings file \"%s\" is malformed: %s", path_.c_str(), why.c_str());
    values_.clear();
    moveBrokenFileAside();
    return;
  }
  if (!dropped.empty()) {
    std::string names;
    for (const std::string& d : dropped) names += (names.empty() ? "" : ", ") + d;
    const std::string copy = keepCopyAside("", text);
    WF_LOG_WARN(kTag, "settings file \"%s\": dropped %s; the rest is kept%s", path_.c_str(), names.c_str(),
                copy.empty() ? "" : ("; the file as it was is kept as \"" + copy + "\"").c_str());
  }
  checkWritable();
  WF_LOG_DEBUG(kTag, "read %zu setting(s) from \"%s\"", values_.size(), path_.c_str());
}

void UserDefault::checkWritable() {
  const std::string reason = readOnlyReason(target_);
  if (!reason.empty()) block("settings file \"" + path_ + "\": " + reason);
}

void UserDefault::block(const std::string& why) {
  blocked_ = true;
  whyUnsaved_ = why;
  WF_LOG_ERROR(kTag, "%s; settings and progress cannot be saved in this run", why.c_str());
}

std::string UserDefault::keepCopyAside(const std::string& label, const std::string& text) {
  ensureLoaded();
  const std::string stem =
      target_ + (label.empty() ? "" : "." + label) + ".broken-" + std::to_string(Clock::wallSeconds());
  for (int n = 0; n < kMaxBackupsPerSecond; ++n) {
    const std::string copy = n == 0 ? stem : stem + "-" + std::to_string(n);
    if (writeNewFile(copy, text)) return copy;
    if (errno != EEXIST) break;
  }
  WF_LOG_ERROR(kTag, "cannot keep a copy beside \"%s\": %s", target_.c_str(), std::strerror(errno));
  return "";
}

void UserDefault::moveBrokenFileAside() {
  const std::string stem = target_ + ".broken-" + std::to_string(Clock::wallSeconds());
  for (int n = 0; n < kMaxBackupsPerSecond; ++n) {
    const std::string backup = n == 0 ? stem : stem + "-" + std::to_string(n);
    if (renameNoReplace(target_, backup)) {
      WF_LOG_ERROR(kTag, "kept the unusable settings file as \"%s\"; starting with defaults",
                   backup.c_str());
      checkWritable();
      return;
    }
    if (errno != EEXIST) break;
  }
  block("cannot move the unusable settings file \"" + path_ + "\" aside (" + std::strerror(errno) + ")");
}

template <typename T>
T UserDefault::get(const std::string& key, const T& defaultValue) {
  ensureLoaded();
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  WF_LOG_WARN(kTag, "setting \"%s\" holds a %s, not a %s; using the default", key.c_str(),
              kTypeNames[it->second.index()], kTypeNames[Value(defaultValue).index()]);
  return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) { return get(key, defaultValue); }
float UserDefault::getFloatForKey(const std::string& key, float defaultValue) { return get(key, defaultValue); }
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  return get(key, defaultValue);
}
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) { return get(key, defaultValue); }

bool UserDefault::setIntegerForKey(const std::string& key, int value) { return store(key, value); }
bool UserDefault::setFloatForKey(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    WF_LOG_WARN(kTag, "setting \"%s\": refused a non-finite float", key.c_str());
    return false;
  }
  return store(key, value);
}
bool UserDefault::setStringForKey(const std::string& key, const std::string& value) { return store(key, value); }
bool UserDefault::setBoolForKey(const std::string& key, bool value) { return store(key, value); }

bool UserDefault::hasKey(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

bool UserDefault::deleteValueForKey(const std::string& key) {
  ensureLoaded();
  if (values_.erase(key) != 0) dirty_ = true;
  return flush();
}

bool UserDefault::flush() { return !dirty_ || write(); }

bool UserDefault::store(const std::string& key, Value value) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return flush();
  values_.insert_or_assign(key, std::move(value));
  dirty_ = true;
  return write();
}

bool UserDefault::write() {
  if (blocked_) {
    WF_LOG_ERROR(kTag, "settings not saved: %s", whyUnsaved_.c_str());
    return false;
  }
  if (!writeFileAtomically(target_, writeDocument(values_))) {
    whyUnsaved_ = "settings file \"" + path_ + "\" could not be written (" + std::strerror(errno) + ")";
    return false;
  }
  whyUnsaved_.clear();
  dirty_ = false;
  return true;
}

}  // namespace engine
