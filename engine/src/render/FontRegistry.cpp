// FontRegistry: font names to shipped files, and the open-font cache.
#include "engine/render/FontRegistry.h"

#include <SDL_ttf.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kTag = "FontRegistry";

bool endsWith(const std::string& s, const char* suffix) {
  const std::string tail(suffix);
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = s[s.size() - tail.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != tail[i]) return false;
  }
  return true;
}

}  // namespace

void FontRegistry::FontCloser::operator()(TTF_Font* font) const {
  if (font) TTF_CloseFont(font);
}

FontRegistry* FontRegistry::getInstance() {
  static FontRegistry instance;
  return &instance;
}

FontRegistry::FontRegistry() {
  // The families the game's screens name, on the free fonts the build ships.
  // The Ming face is a heavy display face, so it takes the bold file.
  aliases_ = {
      {"", kDefaultFont},
      {"Helvetica", kDefaultFont},
      {"Arial", kDefaultFont},
      {"HanWangMingBlack", "fonts/DejaVuSans-Bold.ttf"},
  };
  if (TTF_Init() != 0) {
    WF_LOG_ERROR(kTag, "SDL_ttf failed to start: %s; labels stay empty", TTF_GetError());
    return;
  }
  ready_ = true;
}

FontRegistry::~FontRegistry() {
  fonts_.clear();  // before TTF_Quit: closing needs the library
  if (ready_) TTF_Quit();
}

void FontRegistry::addAlias(const std::string& fontName, const std::string& resourceName) {
  aliases_[fontName] = resourceName;
}

std::string FontRegistry::resourceNameFor(const std::string& fontName) {
  if (auto it = aliases_.find(fontName); it != aliases_.end()) return it->second;
  if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) return fontName;
  if (reported_.insert("name:" + fontName).second) {
    WF_LOG_WARN(kTag, "no font named \"%s\"; using the default font", fontName.c_str());
  }
  return kDefaultFont;
}

std::string FontRegistry::resolveFontFile(const std::string& fontName) {
  const std::string resource = resourceNameFor(fontName);
  std::string path = FileUtils::getInstance()->fullPathForFilename(resource);
  if (!path.empty()) return path;
  // A build without the copied fonts (or a player's own resource root) still
  // finds them among the system's, which is where the build copies them from.
  std::error_code ec;
  const std::filesystem::path system =
      std::filesystem::path(kSystemFontDir) / std::filesystem::path(resource).filename();
  if (std::filesystem::is_regular_file(system, ec)) return system.string();
  if (reported_.insert("file:" + resource).second) {
    WF_LOG_ERROR(kTag, "font file \"%s\" (font \"%s\") not found; its labels stay empty", resource.c_str(),
                 fontName.c_str());
  }
  return "";
}

TTF_Font* FontRegistry::getFont(const std::string& fontName, int pixelSize) {
  if (!ready_ || pixelSize <= 0) return nullptr;
  const std::string path = resolveFontFile(fontName);
  if (path.empty()) return nullptr;
  const auto key = std::make_pair(path, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    if (reported_.insert("open:" + path).second) {
      WF_LOG_ERROR(kTag, "cannot open font file \"%s\": %s", path.c_str(), TTF_GetError());
    }
    return nullptr;
  }
  fonts_.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(font));
  return font;
}

void FontRegistry::setRenderScale(float scale) {
  renderScale_ = std::isfinite(scale) ? clampf(scale, 0.25f, 8.0f) : 1.0f;
}

void FontRegistry::purgeFonts() { fonts_.clear(); }

}  // namespace engine
