// The readers behind assetcheck, one per file kind.
#include "AssetCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/armature/ArmatureFileReader.h"
#include "engine/formats/ParticleDef.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/formats/TileMap.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/LayoutParser.h"

namespace assetcheck {
namespace {

// Takes everything from the last dot, dot included, in lower case, so "Hero.ExportJson" gives
// ".exportjson" and the comparisons elsewhere need only lower-case literals. A name without a dot
// gives an empty string, which matches no known kind.
std::string extensionOf(const std::string& name) {
  const auto dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // plain char can hold for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Output is cut at 511 characters, so a long list of names loses its tail instead of overrunning
// the buffer. The arguments go through C varargs: pass strings as c_str() and match size_t with
// %zu.
template <class... Args>
std::string format(const char* fmt, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

Outcome fail(const std::string& why) { return {false, why}; }

// Counts the widget itself plus all its descendants, so a root with two childless children gives
// 3.
size_t countWidgets(const engine::ui::WidgetDef& widget) {
  size_t n = 1;
  for (const auto& child : widget.children) n += countWidgets(child);
  return n;
}

Outcome checkMap(const std::string& name) {
  auto map = engine::loadTileMap(name);
  if (!map) return fail(map.error);
  size_t objects = 0;
  // Objects are held per group, so the total has to be summed; the other figures are read straight
  // from the map.
  for (const auto& group : map->objectGroups) objects += group.objects.size();
  return {true, format("map %dx%d tiles of %dx%d, %zu layers, %zu tilesets, %zu object groups, %zu objects",
                       map->width, map->height, map->tileWidth, map->tileHeight, map->layers.size(),
                       map->tilesets.size(), map->objectGroups.size(), objects)};
}

Outcome checkPlist(const std::string& name) {
  auto text = engine::FileUtils::getInstance()->getDataFromFile(name);
  if (!text) return fail("cannot be read");
  // A sheet has "frames"; anything else is taken for a particle description.
  if (text->find("<key>frames</key>") != std::string::npos) {
    // The name goes along with the text already read; the texture path tested next comes from the
    // parsed sheet.
    auto sheet = engine::parseSpriteSheet(*text, name);
    if (!sheet) return fail(sheet.error);
    // A sheet can parse perfectly and still be unusable without its picture, so a missing texture
    // fails the sheet. Only existence is tested here; decoding is left to checkPicture when the
    // picture itself is checked.
    if (!engine::FileUtils::getInstance()->isFileExist(sheet->texturePath))
      return fail("its texture " + sheet->texturePath + " is missing");
    return {true, format("sheet of %zu frames on %s (%dx%d)", sheet->frames.size(), sheet->texturePath.c_str(),
                         static_cast<int>(sheet->textureSize.width), static_cast<int>(sheet->textureSize.height))};
  }
  auto fx = engine::parseParticleDef(*text, name);
  if (!fx) return fail(fx.error);
  return {true, format("particle emitter: up to %d particles, %.1f/s, life %.2f s, duration %.2f s", fx->maxParticles,
                       fx->emissionRate, fx->lifespan, fx->duration)};
}

Outcome checkPicture(const std::string& name) {
  // IMG_Load opens a real file path and knows nothing of the resource root, so the name is
  // resolved first. An empty path means the lookup failed.
  const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
  if (path.empty()) return fail("not found");
  // The deleter frees the surface on every return path and is not called when loading gave null.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(IMG_Load(path.c_str()), SDL_FreeSurface);
  if (!surface) return fail(std::string("cannot be decoded: ") + IMG_GetError());
  return {true, format("picture %dx%d", surface->w, surface->h)};
}

Outcome checkSound(const std::string& name) {
  const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
  if (path.empty()) return fail("not found");
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // WAV files are decoded in full to prove them readable, while the other kind gets only a
  // signature test.
  if (extensionOf(name) == ".wav") {
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return fail(std::string("cannot be decoded: ") + SDL_GetError());
    // The samples are not needed once decoding has succeeded; the duration below uses just the
    // byte length and the format in spec.
    SDL_FreeWAV(buffer);
    // Bytes for one sample on every channel: 16-bit stereo gives 16 / 8 * 2 = 4. At 44100 Hz a
    // length of 176400 bytes is then 176400 / 4 / 44100 = 1.00 s. The test on the next line keeps
    // a zero divisor out and reports 0 s instead.
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const double seconds = frameBytes > 0 && spec.freq > 0 ? static_cast<double>(length) / frameBytes / spec.freq : 0;
    return {true, format("wav %d Hz, %d channel(s), %.2f s", spec.freq, spec.channels, seconds)};
  }
  // OGG: the header must say Vorbis; decoding is SDL_mixer's at run time.
  auto text = engine::FileUtils::getInstance()->getDataFromFile(name);
  // compare() clips to the text's length, so an empty or very short file simply counts as unequal.
  if (!text || text->compare(0, 4, "OggS") != 0) return fail("not an Ogg stream");
  return {true, format("ogg stream, %zu bytes", text->size())};
}

Outcome checkJson(const std::string& name) {
  auto text = engine::FileUtils::getInstance()->getDataFromFile(name);
  if (!text) return fail("cannot be read");
  if (text->find("\"armatures\"") != std::string::npos) {
    // The armature reader is given the name, not the text, which has served only to choose this
    // branch.
    auto file = engine::loadArmatureFile(name);
    if (!file) return fail(file.error);
    size_t bones = 0, movements = 0;
    std::string names;
    for (const auto& a : file->armatures) {
      bones += a.bones.size();
      // The comma goes in front of every name but the first, giving "a,b" with no trailing
      // separator.
      names += (names.empty() ? "" : ",") + a.name;
    }
    for (const auto& anim : file->animations) movements += anim.movements.size();
    return {true, format("armature(s) %s: %zu bones, %zu movements, %zu sheets", names.c_str(), bones, movements,
                         file->sheets.size())};
  }
  if (text->find("\"widgetTree\"") == std::string::npos && extensionOf(name) == ".json") {
    // Other JSON the game reads (the starting profile): it must at least parse.
    Json::CharReaderBuilder builder;
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The reader takes a begin and end pointer, and errors is filled in when parsing fails.
    if (!reader->parse(text->data(), text->data() + text->size(), &value, &errors)) return fail("bad JSON: " + errors);
    return {true, "JSON document"};
  }
  auto layout = engine::ui::parseLayoutFile(*text);
  if (!layout) return fail(layout.error);
  std::string actions;
  for (const auto& a : layout->actions) actions += (actions.empty() ? "" : ",") + a.name;
  // Layout warnings are counted in the summary but do not fail the file.
  return {true, format("layout: %zu widgets, %zu actions%s%s, %zu warnings", countWidgets(layout->root),
                       layout->actions.size(), actions.empty() ? "" : " ", actions.c_str(), layout->warnings.size())};
}

}  // namespace

// Keep this list in step with check(): a kind added only here would be collected by --all and then
// fail as unknown, and one added only there would be skipped by --all.
bool isCheckable(const std::string& name) {
  const std::string ext = extensionOf(name);
  for (const char* known : {".tmx", ".plist", ".png", ".wav", ".ogg", ".exportjson", ".json"})
    if (ext == known) return true;
  return false;
}

// Dispatches on the extension alone, and reports an unknown one as a failed outcome like any
// other.
Outcome check(const std::string& name) {
  const std::string ext = extensionOf(name);
  if (ext == ".tmx") return checkMap(name);
  if (ext == ".plist") return checkPlist(name);
  if (ext == ".png") return checkPicture(name);
  if (ext == ".wav" || ext == ".ogg") return checkSound(name);
  if (ext == ".exportjson" || ext == ".json") return checkJson(name);
  return fail("unknown kind of file");
}

}  // namespace assetcheck
