// FontRegistry: turns the font names the game asks for ("Helvetica",
// "HanWangMingBlack", a .ttf path, "" for the default) into font files we ship,
// and keeps each opened SDL_ttf font per (file, size) for the labels. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontRegistry {
 public:
  static FontRegistry* getInstance();
  ~FontRegistry();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // The resource name a font name stands for: a known family maps to a
  // bundled file, a name ending in ".ttf" or ".otf" is itself a resource
  // name, and any other name falls back to the default font (warned once).
  std::string resourceNameFor(const std::string& fontName);
  // Maps a family name onto a resource file ("fonts/...").
  void addAlias(const std::string& fontName, const std::string& resourceName);

  // The absolute file for a font name: the resource through FileUtils, else
  // the same file among the system fonts; "" (logged once, naming the file)
  // when neither exists.
  std::string resolveFontFile(const std::string& fontName);

  // The font at `pixelSize` pixels, opened once and kept; null when it cannot
  // be found or opened (logged once per file).
  TTF_Font* getFont(const std::string& fontName, int pixelSize);

  // Texture pixels a label renders per design point (the window's scale, so
  // text stays sharp on large screens). Clamped to [0.25, 8]; default 1.
  void setRenderScale(float scale);
  float getRenderScale() const { return renderScale_; }

  // Closes every open font (labels re-open what they need).
  void purgeFonts();

  // Where the bundled fonts are looked for when the resource root lacks them.
  static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

 private:
  FontRegistry();

  struct FontCloser {
    void operator()(TTF_Font* font) const;
  };

  bool ready_ = false;
  float renderScale_ = 1.0f;
  std::map<std::string, std::string> aliases_;
  std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
  std::set<std::string> reported_;  // names and files already logged
};

}  // namespace engine
