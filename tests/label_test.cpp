// Text and number labels drawn offscreen: label size and alignment, colour,
// wrapping, font-name resolution, missing fonts and char maps; the char-map
// cell mapping of LabelAtlas.
#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "support/LogCapture.h"
#include "support/OffscreenFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch resource root of this process (tests may run side by side).
fs::path tempRoot(const std::string& name) {
  // Only the path is made here; the tests create the folder and remove it themselves. The process
  // id keeps parallel runs apart.
  return fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// The ink's bounding box in design coordinates (y up), from the drawn picture.
struct Ink {
  // While this is false the bounds are all 0, which is also a real pixel, so tests check it before
  // they use them.
  bool any = false;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int width() const { return maxX - minX + 1; }
};

// The picture's rows count from the top and node positions from the bottom, so y lies in row kH -
// 1 - y: with a height of 160, y = 0 is row 159.
class LabelTest : public OffscreenFixture<320, 160> {
 protected:
  // The design pixel whose lower-left corner is (x, y).
  Color4B probe(int x, int y) const { return renderer_->readPixel(x, kH - 1 - y); }

  Ink ink() const {
    Ink box;
    const std::vector<std::uint32_t> pixels = renderer_->readPixels();
    for (int row = 0; row < kH; ++row) {
      for (int col = 0; col < kW; ++col) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(row * kW + col)];
        // Takes the strongest colour channel and ignores alpha, so coloured text counts as well as
        // white: (200, 40, 0) is ink, (100, 100, 100) is not. The limit of 128 drops the faint
        // edges of glyphs.
        const auto brightest = static_cast<int>(std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}));
        if (brightest < 128) continue;
        const int y = kH - 1 - row;
        if (!box.any) {
          // The first ink pixel sets all four bounds; starting from the zeros would pin the
          // minimums to 0.
          box = {true, col, col, y, y};
        } else {
          box.minX = std::min(box.minX, col);
          box.maxX = std::max(box.maxX, col);
          box.minY = std::min(box.minY, y);
          box.maxY = std::max(box.maxY, y);
        }
      }
    }
    return box;
  }

  Label* addLabel(Label* label, float x = 0, float y = 0) {
    // With the anchor at the lower-left corner the position is the corner of the label's box, so
    // ink can be measured straight from x and y.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(x, y);
    root_->addChild(label);
    return label;
  }
};

TEST_F(LabelTest, SizeFollowsTextAndLines) {
  Label* one = Label::create("1", "Helvetica", 24);
  Label* five = Label::create("12345", "Helvetica", 24);
  Label* twoLines = Label::create("12345\n1", "Helvetica", 24);
  ASSERT_TRUE(one && five && twoLines);
  EXPECT_EQ(one->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
  EXPECT_GT(one->getContentSize().width, 0);
  // Five digits are asked to be only more than three times as wide as one, which leaves room for
  // side bearings and rounding.
  EXPECT_GT(five->getContentSize().width, 3 * one->getContentSize().width);
  EXPECT_EQ(five->getContentSize().height, one->getContentSize().height);
  EXPECT_EQ(twoLines->getLineCount(), 2);
  // The widest line sets the width, so a short second line changes only the height.
  EXPECT_EQ(twoLines->getContentSize().width, five->getContentSize().width);
  EXPECT_GT(twoLines->getContentSize().height, 1.5f * five->getContentSize().height);

  const float before = one->getContentSize().width;
  one->setString("1111");
  EXPECT_GT(one->getContentSize().width, 3 * before);
  one->setFontSize(48);
  // Going from 24 to 48 should about double the height; 1.8 allows for rounding. The untouched
  // label stays at 24 as the measure.
  EXPECT_GT(one->getContentSize().height, 1.8f * five->getContentSize().height);
  one->setString("");
  // Empty text takes no room at all, not even the height of a line.
  EXPECT_EQ(one->getContentSize(), Size::ZERO);
}

// The ink moves inside a fixed box with the alignment, and the box keeps its size.
TEST_F(LabelTest, AlignmentPlacesInkInsideDimensions) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
  };
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP},     {TextHAlignment::CENTER, TextVAlignment::CENTER},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM}, {TextHAlignment::LEFT, TextVAlignment::BOTTOM},
      {TextHAlignment::RIGHT, TextVAlignment::TOP},
  };
  const Size box(200, 100);
  const float x0 = 60, y0 = 30;
  for (const Case& c : cases) {
    // The previous case's label would otherwise add its ink to the measured box.
    root_->removeAllChildren();
    Label* label = addLabel(Label::create("Hi", "Arial", 24, box, c.h, c.v), x0, y0);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), box);
    render();
    const Ink i = ink();
    ASSERT_TRUE(i.any);
    // Margins are counted in pixels inside the box. It covers columns 60 to 259, so ink ending at
    // 259 has a right margin of 60 + 200 - 1 - 259 = 0; a negative margin means ink outside the
    // box.
    const float left = static_cast<float>(i.minX) - x0, right = x0 + box.width - 1 - static_cast<float>(i.maxX);
    const float bottom = static_cast<float>(i.minY) - y0, top = y0 + box.height - 1 - static_cast<float>(i.maxY);
    SCOPED_TRACE(::testing::Message() << "h=" << static_cast<int>(c.h) << " v=" << static_cast<int>(c.v)
                                      << " margins l=" << left << " r=" << right << " t=" << top << " b=" << bottom);
    EXPECT_GE(left, 0);
    EXPECT_GE(right, 0);
    EXPECT_GE(top, 0);
    EXPECT_GE(bottom, 0);
    if (c.h == TextHAlignment::LEFT) {
      EXPECT_LT(left, 6);
    }
    if (c.h == TextHAlignment::RIGHT) {
      EXPECT_LT(right, 6);
    }
    if (c.h == TextHAlignment::CENTER) {
      EXPECT_NEAR(left, right, 3);
    }
    if (c.v == TextVAlignment::TOP) {
      // The vertical limits are looser than the horizontal ones because the line is taller than
      // its ink: "Hi" has nothing below the baseline.
      EXPECT_LT(top, 12);
    }
    if (c.v == TextVAlignment::BOTTOM) {
      EXPECT_LT(bottom, 12);
    }
    if (c.v == TextVAlignment::CENTER) {
      EXPECT_NEAR(top, bottom, 8);
    }
  }
}

TEST_F(LabelTest, ColourAndOpacityTintTheText) {
  Label* label = addLabel(Label::create("MMMM", "Helvetica", 40), 10, 10);
  label->setColor(Color3B(255, 255, 0));
  render();
  const Ink i = ink();
  ASSERT_TRUE(i.any);
  // A solid pixel of the first stroke of the first M.
  bool foundYellow = false;
  for (int x = i.minX; x <= i.minX + 6 && !foundYellow; ++x) {
    for (int y = i.minY; y <= i.maxY; ++y) {
      const Color4B p = probe(x, y);
      // Red above 240 picks a pixel the glyph covers fully; an edge pixel is mixed with the black
      // background and would be darker in every channel. The search ends at the first such pixel.
      if (p.r > 240) {
        EXPECT_GT(p.g, 240);
        EXPECT_LT(p.b, 10);
        foundYellow = true;
        break;
      }
    }
  }
  EXPECT_TRUE(foundYellow);

  label->setColor(Color3B(0, 0, 255));
  label->setOpacity(128);
  render();
  int strongest = 0;
  // The bounds measured for the yellow text still fit, because colour and opacity do not move the
  // glyphs. Red must be gone over the whole area.
  for (int x = i.minX; x <= i.maxX; ++x) {
    for (int y = i.minY; y <= i.maxY; ++y) {
      const Color4B p = probe(x, y);
      EXPECT_LT(p.r, 10);
      strongest = std::max<int>(strongest, p.b);
    }
  }
  // Full blue at opacity 128 over black gives 255 * 128 / 255 = 128.
  EXPECT_NEAR(strongest, 128, 6);
}

TEST_F(LabelTest, WrapsWordsWithinTheBoxWidth) {
  // A height of 0 leaves the box open downwards: the width stays at 120 and the height follows the
  // number of lines.
  const Size box(120, 0);
  Label* label = addLabel(Label::create("one two three four five six", "Helvetica", 20, box), 10, 10);
  EXPECT_GE(label->getLineCount(), 3);
  EXPECT_EQ(label->getContentSize().width, 120);
  // Three lines of size 20 need about 60, so 50 rules out a label that still measures two.
  EXPECT_GT(label->getContentSize().height, 2.5f * 20);
  render();
  const Ink i = ink();
  ASSERT_TRUE(i.any);
  EXPECT_GE(i.minX, 10);
  EXPECT_LE(i.maxX, 10 + 120);

  // A word wider than the box breaks between characters.
  label->setString("WWWWWWWWWWWWWWWW");
  EXPECT_GE(label->getLineCount(), 2);
}

// Breaking between characters never cuts a UTF-8 sequence, and keeps every character.
TEST_F(LabelTest, WrappingKeepsUtf8Whole) {
  TTF_Font* font = FontRegistry::getInstance()->getFont("", 20);
  ASSERT_NE(font, nullptr);
  // Two-byte and three-byte sequences without a space, so each break has to fall between
  // characters.
  const std::string text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9\xC3\xA9";
  const std::vector<std::string> lines = wrapText(font, text, 30);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& line : lines) {
    ASSERT_FALSE(line.empty());
    // A continuation byte has the top bits 10: 0xA9 & 0xC0 is 0x80, while the lead bytes 0xC3 and
    // 0xE2 both give 0xC0. The assertion above makes line[0] valid.
    EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80u) << "line starts inside a sequence";
    joined += line;
  }
  EXPECT_EQ(joined, text);
  // Width 0 turns wrapping off, so only the newlines split the text, and the empty line between
  // them is kept.
  EXPECT_EQ(wrapText(font, "a\n\nb", 0), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(LabelTest, FontNamesResolveToShippedFiles) {
  FontRegistry* fonts = FontRegistry::getInstance();
  for (const char* name : {"Helvetica", "Arial", "", "HanWangMingBlack"}) {
    const std::string file = fonts->resolveFontFile(name);
    EXPECT_FALSE(file.empty()) << name;
    EXPECT_TRUE(fs::is_regular_file(file)) << name;
  }
  EXPECT_NE(fonts->resolveFontFile("HanWangMingBlack"), fonts->resolveFontFile("Helvetica"));

  // The resource root's copy wins over the system's.
  const fs::path root = tempRoot("wf_label_fonts");
  fs::create_directories(root / "fonts");
  // The copy has the same contents as the font found before, so only the path can show which one
  // was chosen.
  fs::copy_file(fonts->resolveFontFile("Helvetica"), root / "fonts" / "DejaVuSans.ttf",
                fs::copy_options::overwrite_existing);
  FileUtils* files = FileUtils::getInstance();
  // The resource root belongs to the shared FileUtils, so it is put back before the folder is
  // removed, or later tests would look in a folder that is gone.
  const std::string oldRoot = files->getResourceRoot();
  files->setResourceRoot(root.string());
  EXPECT_EQ(fs::path(fonts->resolveFontFile("Helvetica")), fs::canonical(root / "fonts" / "DejaVuSans.ttf"));
  files->setResourceRoot(oldRoot);
  fs::remove_all(root);

  // Each unknown name is warned about once per run, so every pass uses a new one.
  static int pass = 0;
  const std::string unknown = "NoSuchFamily" + std::to_string(++pass);
  LogCapture logs;
  EXPECT_EQ(fonts->resourceNameFor(unknown), FontRegistry::kDefaultFont);
  EXPECT_TRUE(logs.has(unknown));
  // An unknown family still gives a visible label, drawn with the default font.
  Label* label = Label::create("ok", unknown, 20);
  EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, MissingOrBrokenFontLogsAndGivesAnEmptyLabel) {
  // Each missing or broken file is reported once per run: new names every pass.
  static int pass = 0;
  const std::string suffix = std::to_string(++pass);
  const std::string missingFont = "fonts/NoSuchFont" + suffix + ".ttf", brokenFont = "fonts/Broken" + suffix + ".ttf";
  const fs::path root = tempRoot("wf_label_broken");
  fs::create_directories(root / "fonts");
  // Only the broken font is written; the missing one has a name but no file.
  std::ofstream(root / brokenFont) << "this is not a font";
  FileUtils* files = FileUtils::getInstance();
  const std::string oldRoot = files->getResourceRoot();
  files->setResourceRoot(root.string());

  for (const std::string& font : {missingFont, brokenFont}) {
    // A new capture for each font, so the message about one cannot satisfy the check for the
    // other.
    LogCapture logs;
    root_->removeAllChildren();
    Label* label = addLabel(Label::create("123", font, 24), 10, 10);
    ASSERT_NE(label, nullptr) << font;
    EXPECT_TRUE(logs.has(fs::path(font).filename().string())) << font;
    // A font that cannot be loaded leaves a label that can be placed and drawn but has no size, no
    // lines and no ink.
    EXPECT_EQ(label->getContentSize(), Size::ZERO) << font;
    EXPECT_EQ(label->getLineCount(), 0);
    render();
    EXPECT_FALSE(ink().any) << font;
  }
  files->setResourceRoot(oldRoot);
  fs::remove_all(root);
}

// A label that outlives its renderer draws again on the next one.
TEST_F(LabelTest, RedrawsOnANewRenderer) {
  addLabel(Label::create("88", "Helvetica", 30), 20, 20);
  render();
  ASSERT_TRUE(ink().any);
  // The old renderer is destroyed while the label stays in the tree. SDL textures end with their
  // renderer, so the label has to make its picture anew.
  renderer_.reset();
  renderer_ = Renderer::createOffscreen(kW, kH);
  // A new renderer starts without the fixture's design size; setting it keeps design units and
  // pixels the same.
  renderer_->setDesignResolution(kW, kH);
  render();
  EXPECT_TRUE(ink().any);
}

// ---- LabelAtlas ----

// A 4 x 2 char map of 8 x 10 cells, each cell one colour: cell i = colours[i].
const Color4B kCellColours[8] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255},
                                 {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}, {128, 255, 128, 255}};

SDL_Surface* makeCharMap() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 8; ++i) {
    // Cells run left to right, then down: cell 5 starts at x = (5 % 4) * 8 = 8, y = (5 / 4) * 10 =
    // 10. The caller frees the surface.
    const SDL_Rect cell{(i % 4) * 8, (i / 4) * 10, 8, 10};
    const Color4B& c = kCellColours[i];
    SDL_FillRect(s, &cell, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  }
  return s;
}

bool near(const Color4B& a, const Color4B& b) {
  // Alpha is left out, and a difference of up to 7 in a channel is let through.
  return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
}

TEST_F(LabelTest, AtlasMapsCharactersToCells) {
  SDL_Surface* surface = makeCharMap();
  RefPtr<Texture2D> charMap = Texture2D::createWithSurface(surface, "charmap");
  SDL_FreeSurface(surface);
  ASSERT_TRUE(charMap);

  // '9' and ' ' have no cell (8 cells from '0'): their places stay blank.
  LabelAtlas* label = LabelAtlas::create("0527 9", charMap.get(), 8, 10, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(6 * 8, 10));
  // The grid follows from the picture and the cell size: 32 / 8 = 4 columns and 20 / 10 = 2 rows.
  EXPECT_EQ(label->getColumns(), 4);
  EXPECT_EQ(label->getRows(), 2);
  label->setPosition(40, 50);
  root_->addChild(label);
  render();
  const int digits[] = {0, 5, 2, 7};
  for (int i = 0; i < 4; ++i) {
    // Samples the middle of each 8 x 10 cell. For i = 1 that is (52, 55), where '5' must show cell
    // 5, the second of the lower row.
    const Color4B p = probe(40 + i * 8 + 4, 55);
    EXPECT_TRUE(near(p, kCellColours[digits[i]]))
        << "char " << i << " got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
  EXPECT_TRUE(near(probe(40 + 4 * 8 + 4, 55), Color4B::BLACK));
  EXPECT_TRUE(near(probe(40 + 5 * 8 + 4, 55), Color4B::BLACK));
  // Cells are exactly one item tall and wide: nothing spills over.
  EXPECT_TRUE(near(probe(44, 49), Color4B::BLACK));
  EXPECT_TRUE(near(probe(44, 60), Color4B::BLACK));

  label->setString("3");
  EXPECT_EQ(label->getContentSize(), Size(8, 10));
  render();
  EXPECT_TRUE(near(probe(44, 55), kCellColours[3]));
  // This pixel belonged to the second digit before, so black here proves the old cells are no
  // longer drawn.
  EXPECT_TRUE(near(probe(52, 55), Color4B::BLACK));
}

TEST_F(LabelTest, AtlasFromFileAndMissingFile) {
  const fs::path root = tempRoot("wf_label_atlas");
  fs::create_directories(root / "ui");
  SDL_Surface* surface = makeCharMap();
  ASSERT_EQ(IMG_SavePNG(surface, (root / "ui" / "digits.png").string().c_str()), 0);
  SDL_FreeSurface(surface);
  FileUtils* files = FileUtils::getInstance();
  const std::string oldRoot = files->getResourceRoot();
  files->setResourceRoot(root.string());

  LabelAtlas* fromFile = LabelAtlas::create("1", "ui/digits.png", 8, 10, '0');
  ASSERT_NE(fromFile, nullptr);
  fromFile->setPosition(10, 10);
  root_->addChild(fromFile);
  {
    // The block ends the capture before drawing, so it covers just the creation of the label
    // without a picture.
    LogCapture logs;
    LabelAtlas* missing = LabelAtlas::create("42", "ui/no_digits.png", 8, 10, '0');
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(logs.has("ui/no_digits.png"));
    // The size comes from the text and the given cells, 2 * 8 by 10, and so does not need the
    // picture.
    EXPECT_EQ(missing->getContentSize(), Size(16, 10));
    missing->setPosition(100, 10);
    root_->addChild(missing);
  }
  render();
  EXPECT_TRUE(near(probe(14, 15), kCellColours[1]));
  EXPECT_TRUE(near(probe(104, 15), Color4B::BLACK));
  files->setResourceRoot(oldRoot);
  fs::remove_all(root);
}

}  // namespace
