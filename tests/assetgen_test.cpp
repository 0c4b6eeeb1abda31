// Asset generator: sheet packing and its plist as the engine reads it,
// asset paths, the step sequencer and its loop seam, WAV encoding, and that
// every run gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assetgen/core/Rng.h"
#include "assetgen/core/Surface.h"
#include "assetgen/gen/AssetSet.h"
#include "assetgen/gen/Generator.h"
#include "assetgen/pack/SheetBuilder.h"
#include "assetgen/pack/ShelfPacker.h"
#include "assetgen/recipes/Recipes.h"
#include "assetgen/synth/Sequencer.h"
#include "assetgen/synth/Wav.h"
#include "engine/formats/SpriteSheet.h"

using namespace assetgen;

namespace {

// Splits 0xRRGGBB into cairo's 0 to 1 channels: 0x3366CC becomes 0.2, 0.4, 0.8. The paint is fully
// opaque, which lets later tests compare whole pixels exactly.
Surface solid(int w, int h, uint32_t rgb) {
  Surface s(w, h);
  cairo_set_source_rgb(s.cr(), ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  cairo_paint(s.cr());
  return s;
}

// Skips the 44-byte header and reads the rest as 16-bit samples. Callers check the size first,
// since a buffer shorter than 44 bytes would make the unsigned subtraction wrap.
std::vector<int16_t> wavSamples(const std::vector<uint8_t>& wav) {
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  return samples;
}

// Reads four bytes, lowest first: 44 AC 00 00 in hex is 0xAC44, or 44100. Each byte is widened
// before its shift, because a top byte of 0x80 or more would not fit a signed int. The caller
// keeps at + 3 inside the buffer.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) | (static_cast<uint32_t>(b[at + 2]) << 16) |
         (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// --- PNG writing ---------------------------------------------------------------

static std::vector<uint8_t> cairoPng(const Surface& s) {
  std::vector<uint8_t> bytes;
  // Cairo takes a plain C callback, so the lambda captures nothing and reaches the vector through
  // the closure pointer. Cairo may call it many times, and each piece is appended in order.
  cairo_surface_write_to_png_stream(
      s.image(),
      [](void* out, const unsigned char* data, unsigned int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(out);
        v->insert(v->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  return bytes;
}

// Our writer stores what cairo's would (straight colour rounded its way, RGB
// for opaque pictures), without cairo's row filters.
TEST(SurfacePng, SamePixelsAsCairosWriter) {
  // Alpha climbs from 0 in column 0 to 1 in column 36 while the colours change, so the conversion
  // from premultiplied to straight colour is tried at 37 opacities, both ends included.
  Surface translucent(37, 9);
  for (int i = 0; i < 37; ++i) {
    cairo_set_source_rgba(translucent.cr(), i / 36.0, 1.0 - i / 36.0, 0.3, i / 36.0);
    cairo_rectangle(translucent.cr(), i, 0, 1, 9);
    cairo_fill(translucent.cr());
  }
  Surface opaque = solid(20, 20, 0x3366CC);
  // The circle's smoothed edge adds blended colours but leaves every pixel opaque, so this picture
  // must still count as opaque. The end angle 6.3 is just over a full turn, which closes the
  // circle.
  cairo_set_source_rgb(opaque.cr(), 0.9, 0.1, 0.2);
  cairo_arc(opaque.cr(), 10, 10, 6, 0, 6.3);
  cairo_fill(opaque.cr());
  for (const Surface* s : {&translucent, &opaque}) {
    const std::vector<uint8_t> ours = s->encodePng(), theirs = cairoPng(*s);
    // Byte 25 of a PNG is the colour type: 8 bytes of signature, 8 of chunk length and name, 8 of
    // width and height, and 1 of bit depth come before it.
    ASSERT_GT(ours.size(), 26u);
    EXPECT_EQ(ours[25], theirs[25]) << "colour type";
    const Surface a = Surface::decodePng(ours), b = Surface::decodePng(theirs);
    for (int y = 0; y < s->height(); ++y)
      for (int x = 0; x < s->width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(opaque.encodePng()[25], 2) << "an opaque picture is stored as RGB";
}

// --- Packing -----------------------------------------------------------------

TEST(ShelfPacker, FramesStayInsideTheTextureAndApartByThePadding) {
  // A fixed seed gives the same 120 sizes on every run, so a failure can be repeated.
  Rng rng(3);
  std::vector<PackSize> mixed;
  for (int i = 0; i < 120; ++i)
    mixed.push_back({static_cast<int>(rng.range(1, 160)), static_cast<int>(rng.range(1, 160))});
  const std::vector<std::vector<PackSize>> cases = {
      {{10, 10}},
      std::vector<PackSize>(40, {96, 96}),
      {{960, 640}, {8, 8}, {300, 20}, {20, 300}},
      {{1, 1}, {1, 200}, {200, 1}},
      mixed,
  };
  for (const std::vector<PackSize>& sizes : cases) {
    const std::optional<PackLayout> layout = packShelves(sizes);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->positions.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      const PackPosition& a = layout->positions[i];
      // The padding is owed at the texture's border as well as between frames, hence the check on
      // all four sides.
      EXPECT_GE(a.x, kPackPadding);
      EXPECT_GE(a.y, kPackPadding);
      EXPECT_LE(a.x + sizes[i].width + kPackPadding, layout->width);
      EXPECT_LE(a.y + sizes[i].height + kPackPadding, layout->height);
      for (size_t j = i + 1; j < sizes.size(); ++j) {
        const PackPosition& b = layout->positions[j];
        // Two frames are apart if a padded gap separates them on at least one axis. With padding
        // p, a frame at x 10 and 20 wide clears a neighbour starting at x 30 + p or later,
        // whatever their heights.
        const bool apart = a.x + sizes[i].width + kPackPadding <= b.x ||
                           b.x + sizes[j].width + kPackPadding <= a.x ||
                           a.y + sizes[i].height + kPackPadding <= b.y ||
                           b.y + sizes[j].height + kPackPadding <= a.y;
        EXPECT_TRUE(apart) << "frames " << i << " and " << j << " of " << sizes.size();
      }
    }
    // Packing the same sizes again must give the same positions, or the generated sheets would
    // differ from run to run.
    const std::optional<PackLayout> again = packShelves(sizes);
    ASSERT_TRUE(again);
    for (size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(again->positions[i].x, layout->positions[i].x);
      EXPECT_EQ(again->positions[i].y, layout->positions[i].y);
    }
  }
}

TEST(ShelfPacker, RefusesWhatCannotFit) {
  EXPECT_FALSE(packShelves({{kMaxTextureSide, 10}}));  // no room for the padding
  // Twenty million pixels of frames are refused as a whole; no partial layout comes back.
  EXPECT_FALSE(packShelves(std::vector<PackSize>(20, {1000, 1000})));
  // One frame with an empty side spoils the list, even though the other would fit.
  EXPECT_FALSE(packShelves({{10, 10}, {0, 5}}));
}

// The sheet as the game sees it: the engine's own reader finds every frame,
// each rect lies inside the texture and shows that frame's pixels.
TEST(SheetBuilder, EngineReadsBackEveryFrameAtItsPixels) {
  struct Sample {
    const char* name;
    int w, h;
    uint32_t rgb;
  };
  // The ampersand must survive escaping in the plist's XML. The tall, wide and single-pixel frames
  // stretch the packing, and each colour is different so that two swapped frames would be noticed.
  const Sample samples[] = {{"icon/chargeprogress.png", 96, 96, 0xFF0000}, {"icon/a&b.png", 30, 12, 0x00FF00},
                            {"ui/mask.png", 8, 8, 0x0000FF},               {"tall.png", 10, 150, 0xFFFF00},
                            {"wide.png", 200, 9, 0x00FFFF},                {"dot.png", 1, 1, 0xFF00FF}};
  SheetBuilder builder;
  for (const Sample& s : samples) builder.add(s.name, solid(s.w, s.h, s.rgb));
  const BuiltSheet built = builder.build("vorn0.png");

  const engine::ParseResult<engine::SpriteSheetDef> sheet = engine::parseSpriteSheet(built.plist, "vorn0.plist");
  ASSERT_TRUE(sheet) << sheet.error;
  EXPECT_EQ(sheet->format, 2);
  EXPECT_EQ(sheet->texturePath, "vorn0.png");
  EXPECT_EQ(sheet->frames.size(), std::size(samples));
  const Surface texture = Surface::decodePng(built.png);
  EXPECT_EQ(sheet->textureSize.width, texture.width());
  EXPECT_EQ(sheet->textureSize.height, texture.height());

  for (const Sample& s : samples) {
    const engine::SpriteFrameDef* f = sheet->findFrame(s.name);
    ASSERT_NE(f, nullptr) << s.name;
    // Frames are stored upright and untrimmed: the source size equals the packed size and the
    // offset is zero.
    EXPECT_FALSE(f->rotated);
    EXPECT_EQ(f->rect.width, s.w);
    EXPECT_EQ(f->rect.height, s.h);
    EXPECT_EQ(f->sourceSize.width, s.w);
    EXPECT_EQ(f->sourceSize.height, s.h);
    EXPECT_EQ(f->offset.x, 0);
    EXPECT_EQ(f->offset.y, 0);
    const int x = static_cast<int>(f->rect.x), y = static_cast<int>(f->rect.y);
    // These are ASSERTs because the pixel reads below go one column outside the frame, which must
    // still lie within the texture.
    ASSERT_GE(x, 1);
    ASSERT_GE(y, 1);
    ASSERT_LE(x + s.w + 1, texture.width());
    ASSERT_LE(y + s.h + 1, texture.height());
    // Pixels carry alpha in the top byte, so 0x00FF00 is expected as 0xFF00FF00. The repeated edge
    // matters when the texture is drawn smoothed or scaled: a sample just past the frame finds its
    // own colour, not the gap's.
    const uint32_t want = 0xFF000000u | s.rgb;
    // Corners of the frame, and its edge repeated one pixel outside.
    for (auto [px, py] : {std::pair{x, y}, {x + s.w - 1, y + s.h - 1}, {x - 1, y}, {x + s.w, y + s.h - 1}})
      EXPECT_EQ(texture.pixel(px, py), want) << s.name << " at " << px << "," << py;
  }
}

TEST(AssetSet, RefusesDuplicatesAndPathsLeavingTheRoot) {
  // Empty, absolute, backslashed and trailing-slash paths are refused, as are empty, "." and ".."
  // segments.
  for (const char* bad : {"", "/abs.png", "a/../b.png", "../b.png", "a//b.png", "./a.png", "a\\b.png", "a/"})
    EXPECT_FALSE(isSafeAssetPath(bad)) << bad;
  // Dots within a longer segment are fine: "c..d.png" is an ordinary name, not a step up.
  for (const char* good : {"vorn0.png", "ui/btn/green_l_normal.png", "a.b/c..d.png"})
    EXPECT_TRUE(isSafeAssetPath(good)) << good;

  AssetSet assets;
  assets.addFile("sound/a.wav", {1});
  // The second add throws although its bytes differ; it neither replaces the first file nor is
  // dropped quietly.
  EXPECT_THROW(assets.addFile("sound/a.wav", {2}), std::invalid_argument);
  EXPECT_THROW(assets.addFile("../a.wav", {2}), std::invalid_argument);
  assets.addFrame("sheet", "f.png", solid(4, 4, 0));
  EXPECT_THROW(assets.addFrame("sheet", "f.png", solid(4, 4, 0)), std::invalid_argument);
  // A picture where a sheet's texture goes would be silently overwritten.
  assets.addFile("sheet.png", {3});
  // The clash shows only at packing, when the sheet's texture takes the path sheet.png, so the
  // addFile before it succeeds.
  EXPECT_THROW(assets.packSheets(), std::invalid_argument);
}

// --- The shipped recipes -------------------------------------------------------

TEST(Recipes, MainSheetHoldsEveryIconTheGameAndItsDataName) {
  const Registry registry = makeRecipeRegistry();
  std::vector<std::string> pictures;
  // Only the recipes with these two prefixes are run, so every frame wanted below has to come from
  // one of them.
  for (const Recipe& r : registry.recipes())
    if (r.name.starts_with("hud.") || r.name.starts_with("icons.")) pictures.push_back(r.name);
  const AssetSet assets = generate(registry, pictures);
  ASSERT_TRUE(assets.files().count("vorn0.plist"));
  const auto sheet = engine::parseSpriteSheet(text(assets.files().at("vorn0.plist")), "vorn0.plist");
  ASSERT_TRUE(sheet) << sheet.error;

  std::set<std::string> wanted = {"icon/aiming.png",      "icon/chargeprogress.png", "icon/coin.png",
                                  "icon/superskillbutton1.png", "icon/superskillbutton2.png",
                                  "icon/overheat.png",    "icon/xuetiao.png",        "icon/xuetiao1.png",
                                  "icon/arrow.png",       "icon/help_tips.png",      "icon/qkzpe1.png",
                                  "icon/qkzpe2.png"};
  for (int i = 0; i < 10; ++i) wanted.insert("icon/buff/" + std::to_string(i) + ".png");
  // Every "IconPath" of the design records must be a frame here.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WF_SOURCE_DIR) / "content/data")) {
    std::ifstream in(entry.path());
    std::stringstream json;
    json << in.rdbuf();
    const std::string body = json.str();
    // The records are scanned as text. From each key the search goes to the colon, then to the
    // quotes opening and closing the value, so "IconPath": "icon/coin.png" yields icon/coin.png.
    // Values must be plain strings without escaped quotes.
    for (size_t at = body.find("\"IconPath\""); at != std::string::npos; at = body.find("\"IconPath\"", at + 1)) {
      const size_t open = body.find('"', body.find(':', at) + 1);
      const size_t close = body.find('"', open + 1);
      ASSERT_NE(close, std::string::npos) << entry.path();
      wanted.insert(body.substr(open + 1, close - open - 1));
    }
  }
  // EXPECT lets one run list every missing icon.
  for (const std::string& name : wanted) EXPECT_NE(sheet->findFrame(name), nullptr) << name;

  // The hit-point fill sits at (16, 3) inside its frame and must fit there.
  const engine::SpriteFrameDef* frame = sheet->findFrame("icon/xuetiao.png");
  const engine::SpriteFrameDef* fill = sheet->findFrame("icon/xuetiao1.png");
  ASSERT_TRUE(frame && fill);
  EXPECT_LE(16 + fill->rect.width, frame->rect.width);
  EXPECT_LE(3 + fill->rect.height, frame->rect.height);
}

TEST(Recipes, SameBytesEveryRun) {
  const Registry registry = makeRecipeRegistry();
  // One picture and one sound, so both kinds of output are covered. Both runs share the registry,
  // so state left behind by the first would show in the second.
  const std::vector<std::string> two = {"title.background", "sound.explosion"};
  const AssetSet first = generate(registry, two);
  const AssetSet second = generate(registry, two);
  ASSERT_EQ(first.files().size(), 2u);
  EXPECT_TRUE(first.files() == second.files());
  const Surface background = Surface::decodePng(first.files().at("ui/start_ui/title_bg.png"));
  EXPECT_EQ(background.width(), 960);
  EXPECT_EQ(background.height(), 640);
}

TEST(Recipes, UnknownRecipeIsAnError) {
  EXPECT_THROW(generate(makeRecipeRegistry(), {"no.such"}), std::runtime_error);
}

// --- Sound -------------------------------------------------------------------------

TEST(Wav, HeaderAndSamples) {
  // Besides ordinary levels, the samples include two beyond full scale and one that is not a
  // number.
  const Pcm pcm{kSampleRate, {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, NAN}};
  const std::vector<uint8_t> wav = encodeWav(pcm);
  ASSERT_EQ(wav.size(), 44u + 2 * pcm.samples.size());
  EXPECT_EQ(text({wav.begin(), wav.begin() + 4}), "RIFF");
  // The RIFF size leaves out its own tag and size field: these 7 samples make a file of 58 bytes,
  // so the field holds 50.
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(text({wav.begin() + 8, wav.begin() + 16}), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1);  // PCM
  EXPECT_EQ(le16(wav, 22), 1);  // mono
  EXPECT_EQ(le32(wav, 24), 44100u);
  // Bytes per second: 44100 samples of 2 bytes each.
  EXPECT_EQ(le32(wav, 28), 88200u);
  EXPECT_EQ(le16(wav, 32), 2);
  EXPECT_EQ(le16(wav, 34), 16);
  EXPECT_EQ(text({wav.begin() + 36, wav.begin() + 40}), "data");
  EXPECT_EQ(le32(wav, 40), 2 * pcm.samples.size());
  // Samples are clamped to -1 to 1, scaled by 32767 and rounded: 2.0 gives 32767, -3.0 gives
  // -32767, and 0.5 gives 16383.5, stored as 16384. NaN becomes silence.
  EXPECT_EQ(wavSamples(wav), (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
}

TEST(Sequencer, StepNotation) {
  // The bar line takes no step, and the chord takes one step but makes two notes. That gives steps
  // 0 to 7 and six notes, with the chord at step 3 and Bb2 at step 7.
  const StepTrack t = parseSteps("A4 - . | D3+F#3 - x o Bb2");
  EXPECT_EQ(t.steps, 8);
  ASSERT_EQ(t.notes.size(), 6u);
  EXPECT_NEAR(t.notes[0].freqHz, 440.0, 1e-9);
  EXPECT_EQ(t.notes[0].length, 2);
  EXPECT_EQ(t.notes[1].step, 3);
  EXPECT_EQ(t.notes[1].length, 2);
  EXPECT_EQ(t.notes[2].chordIndex, 1);
  // A hold after a chord lengthens each of its notes, not just the last.
  EXPECT_EQ(t.notes[2].length, 2);
  EXPECT_NEAR(t.notes[2].freqHz, 185.0, 0.01);
  // An x is an unpitched hit, marked by frequency 0; the o after it comes at half velocity.
  EXPECT_EQ(t.notes[3].freqHz, 0);
  EXPECT_EQ(t.notes[4].velocity, 0.5f);
  EXPECT_NEAR(t.notes[5].freqHz, 116.54, 0.01);
  // In turn: no such note, a hold with nothing before it, an octave out of range, a chord missing
  // its second note, two accidentals at once, and a hold after a rest.
  for (const char* bad : {"H4", "- A4", "C9", "A4+", "A#b4", ". - "})
    EXPECT_THROW(parseSteps(bad), std::invalid_argument) << bad;
}

// A note ringing past the loop's end comes back in at its start.
TEST(Sequencer, TailsWrapRoundTheLoop) {
  // Four steps of 100 samples make a loop of 400. The hit on step 3 starts at 300 and rings for
  // 250 samples, so 100 fit before the end and the other 150 land on samples 0 to 149.
  LoopSequencer loop(100, 4);
  const Instrument ring = [](double, double, float) { return std::vector<float>(250, 1.0f); };
  loop.addTrack(ring, ". . . x");
  const std::vector<float>& mix = loop.mix();
  ASSERT_EQ(mix.size(), 400u);
  EXPECT_EQ(mix[299], 0.0f);
  EXPECT_EQ(mix[300], 1.0f);
  EXPECT_EQ(mix[0], 1.0f);
  EXPECT_EQ(mix[149], 1.0f);
  EXPECT_EQ(mix[150], 0.0f);
  EXPECT_THROW(loop.addTrack(ring, "x . ."), std::invalid_argument);  // 3 does not divide 4
}

TEST(Recipes, MusicLoopsAreLongAndSeamless) {
  const Registry registry = makeRecipeRegistry();
  for (const char* name : {"music.trail_theme", "music.dustwater"}) {
    const AssetSet assets = generate(registry, {name});
    ASSERT_EQ(assets.files().size(), 1u);
    // The set holds exactly one file, as just asserted, so the first entry is the music.
    const std::vector<uint8_t>& wav = assets.files().begin()->second;
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    const std::vector<int16_t> s = wavSamples(wav);
    const double seconds = static_cast<double>(s.size()) / le32(wav, 24);
    EXPECT_GE(seconds, 20.0) << name;
    EXPECT_LE(seconds, 40.0) << name;
    // Played end to start, the wave must jump and bend no more sharply than
    // it does in the 50 ms either side: a cut note or a fade would show there.
    const size_t n = s.size();
    // Indexes wrap, so at(n) is the first sample again and the checks can run across the seam as
    // if the loop were playing.
    auto at = [&](size_t i) { return static_cast<int>(s[i % n]); };
    auto jump = [&](size_t i) { return std::abs(at(i + 1) - at(i)); };
    // The second difference: 0 on a straight slope, large at a corner. Adding n - 1 steps back one
    // sample without going below zero when i is 0.
    auto bend = [&](size_t i) { return std::abs(at(i + n - 1) - 2 * at(i) + at(i + 1)); };
    // 50 ms at 44100 samples a second.
    const size_t window = 2205;
    int localJump = 0, localBend = 0;
    for (size_t i = n - window; i < n + window; ++i) {
      // The jump from n - 1 to n crosses the seam, and the bends at n - 1 and n both use samples
      // from either side of it. Counting them in the local maximum would let a click excuse
      // itself.
      if (i == n - 1 || i == n) continue;  // the seam itself
      localJump = std::max(localJump, jump(i));
      localBend = std::max(localBend, bend(i));
    }
    // The limit comes from the music around the seam, so a loud or bright passage is allowed
    // steeper steps than a quiet one.
    EXPECT_LE(jump(n - 1), localJump) << name;
    EXPECT_LE(bend(n - 1), localBend) << name;
    EXPECT_LE(bend(n), localBend) << name;
    // Sound right up to the seam: the loop neither fades out nor in.
    auto rms = [&](size_t from, size_t count) {
      double sum = 0;
      // Summed as double: thousands of squares of up to about a billion each would overflow a
      // 32-bit integer.
      for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
      return std::sqrt(sum / static_cast<double>(count));
    };
    // Over the first and last 100 ms, the level must exceed 500 out of 32767, about 1.5 percent of
    // full scale.
    EXPECT_GT(rms(0, 2 * window), 500) << name;
    EXPECT_GT(rms(n - 2 * window, 2 * window), 500) << name;
  }
}
