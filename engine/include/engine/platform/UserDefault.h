// UserDefault: the user-settings store — typed values (int, float, string,
// bool) under string keys, kept in one JSON file that every change rewrites
// atomically, so the saved profile survives a kill at any moment.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class UserDefault {
 public:
  // The process's store. Made on first use for defaultFilePath(); the game
  // calls setFilePath() before any read when --settings names another file.
  static UserDefault* getInstance();
  // Drops the process's store; the next getInstance() makes a fresh one.
  static void destroyInstance();

  // "$XDG_DATA_HOME/FOLDER/settings.json", or
  // "~/.local/share/FOLDER/settings.json" when that variable is unset or not
  // absolute; FOLDER is the data folder below.
  static std::string defaultFilePath();
  // The game's folder under the per-user data directory (Application sets it
  // from the game's identity); until set, the executable's file name.
  static void setDataFolder(const std::string& folder);
  static std::string getDataFolder();

  // A store kept in `filePath`. Nothing is read before the first access, so
  // pointing the store elsewhere first never touches the default file.
  explicit UserDefault(std::string filePath = defaultFilePath());
  // Retries a write that failed earlier.
  ~UserDefault();
  UserDefault(const UserDefault&) = delete;
  UserDefault& operator=(const UserDefault&) = delete;

  // Moves the store to another file ("" = the default one): unwritten changes
  // go to the old file first, then the new file is read on next access.
  void setFilePath(const std::string& filePath);
  const std::string& getFilePath() const { return path_; }
  // Forgets what is in memory and reads the file again.
  void reload();

  // The stored value, or `defaultValue` when the key is absent or holds a
  // value of another type.
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  bool getBoolForKey(const std::string& key, bool defaultValue = false);

  // Store the value (replacing one of any type) and write the file at once.
  // False when the file could not be written: the value stays in memory and
  // the next write or flush() tries again. A non-finite float is refused.
  bool setIntegerForKey(const std::string& key, int value);
  bool setFloatForKey(const std::string& key, float value);
  bool setStringForKey(const std::string& key, const std::string& value);
  bool setBoolForKey(const std::string& key, bool value);

  bool hasKey(const std::string& key);
  // Removes the key and writes the file; false when the write failed.
  bool deleteValueForKey(const std::string& key);

  // Writes any change that has not reached the file yet. True when the file
  // holds every value in memory.
  bool flush();

  // Why the last write failed or writes are refused ("" when the file holds
  // what memory holds), in words for the player.
  const std::string& whyUnsaved() const { return whyUnsaved_; }

  // Writes `text` to a new file beside the settings file,
  // "<file>[.<label>].broken-<seconds>" ("-1", "-2", ... when taken), never
  // over an earlier one. Its path, or "" (logged) when it could not be written.
  std::string keepCopyAside(const std::string& label, const std::string& text);

 private:
  using Value = std::variant<int, float, std::string, bool>;

  void ensureLoaded();
  void load();
  // Moves an unusable file to "<name>.broken-<time>" (never over an earlier one).
  void moveBrokenFileAside();
  // Refuses writes when the player made the file or its folder read-only.
  void checkWritable();
  // Refuses every write from now on, saying why.
  void block(const std::string& why);
  bool store(const std::string& key, Value value);
  bool write();
  template <typename T>
  T get(const std::string& key, const T& defaultValue);

  std::string path_;
  // The file the path ends in once symbolic links are followed.
  std::string target_;
  std::map<std::string, Value> values_;
  bool loaded_ = false;
  // Memory holds changes the file lacks.
  bool dirty_ = false;
  // The file on disk could not be read nor moved aside: writing would destroy it.
  bool blocked_ = false;
  std::string whyUnsaved_;
};

}  // namespace engine
