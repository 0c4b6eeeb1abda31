// File formats: property lists, sprite sheets, particle descriptions and TMX
// maps parsed from inline fixtures, their refusals, and a mutation fuzz.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/formats/Base64.h"
#include "engine/formats/ParticleDef.h"
#include "engine/formats/PlistGeometry.h"
#include "engine/formats/PropertyList.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/formats/TileMap.h"
#include "engine/platform/FileUtils.h"
#include "support/ScratchResourceRoot.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// `s` without its last `n` characters.
std::string cut(const std::string& s, size_t n) { return s.substr(0, s.size() > n ? s.size() - n : 0); }

// Wraps one value in the XML declaration, doctype and root element, so fixtures hold only what
// they test. The closing part adds 10 characters, which matters to callers that cut a fixed number
// off the end.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// ---------------------------------------------------------------- plist ----

TEST(PropertyList, ReadsEveryValueKindInOrder) {
  // The key "s" stands at both ends of the dict to show how a duplicate is handled, and the
  // integer and data values carry surrounding whitespace on purpose.
  const auto r = parsePropertyList(plist(R"(<dict>
    <key>s</key><string>a &amp; b</string>
    <key>space</key><string> </string>
    <key>i</key><integer> -42 </integer>
    <key>r</key><real>2.5e1</real>
    <key>t</key><true/>
    <key>f</key><false/>
    <key>d</key><date>2024-01-02T03:04:05Z</date>
    <key>bin</key><data>
      AAEC
    </data>
    <key>a</key><array><integer>1</integer><array/><dict/></array>
    <key>s</key><string>last wins</string>
  </dict>)"));
  ASSERT_TRUE(r) << r.error;
  const PlistValue::Dict& d = *r->asDict();
  // Ten keys are written but "s" occurs twice, so nine entries remain. The repeat replaces the
  // value and keeps the first position, which is why d[0] is "s" with the later text.
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[0].first, "s");
  EXPECT_EQ(*d[0].second.asString(), "last wins");
  // Whitespace is content inside a string, while the number in " -42 " is read with its blanks
  // ignored.
  EXPECT_EQ(*r->find("space")->asString(), " ");
  EXPECT_EQ(r->find("i")->asInteger(), -42);
  EXPECT_EQ(r->find("r")->asNumber(), 25.0);
  // A real does not turn into an integer even when its value is whole, as 25.0 is here.
  EXPECT_EQ(r->find("r")->asInteger(), std::nullopt);
  EXPECT_EQ(r->find("t")->asBool(), true);
  EXPECT_EQ(r->find("f")->asBool(), false);
  EXPECT_EQ(r->find("d")->type(), PlistValue::Type::Date);
  EXPECT_EQ(*r->find("d")->asString(), "2024-01-02T03:04:05Z");
  // Binary data stays as its base64 text with the outer whitespace trimmed; the bytes are not
  // decoded at this level.
  EXPECT_EQ(*r->find("bin")->asString(), "AAEC");
  const PlistValue::Array& a = *r->find("a")->asArray();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_TRUE(a[1].isArray());
  EXPECT_TRUE(a[2].isDict());
  EXPECT_EQ(r->find("missing"), nullptr);
  EXPECT_EQ(a[0].find("x"), nullptr);  // not a dict
}

TEST(PropertyList, RefusesMalformedDocuments) {
  std::string deep;
  // One level more than the limit, with matching closing tags, so the nesting depth is the only
  // thing wrong with the text.
  for (int i = 0; i < kPlistMaxDepth + 1; ++i) deep += "<array>";
  for (int i = 0; i < kPlistMaxDepth + 1; ++i) deep += "</array>";
  // The truncated case loses 20 characters: the 10 of the closing wrapper, the 7 of the dict's end
  // tag and the last 3 of the string's end tag. The text therefore stops in the middle of a tag.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated", cut(plist("<dict><key>a</key><string>b</string></dict>"), 20)},
      {"empty", ""},
      {"key without value", plist("<dict><key>a</key></dict>")},
      {"two keys in a row", plist("<dict><key>a</key><key>b</key><true/></dict>")},
      {"value without key", plist("<dict><true/></dict>")},
      {"unknown element", plist("<dict><key>a</key><float>1</float></dict>")},
      {"bad integer", plist("<integer>12x</integer>")},
      {"integer overflow", plist("<integer>99999999999999999999</integer>")},
      {"bad real", plist("<real></real>")},
      {"two root values", plist("<true/><false/>")},
      {"too deep", plist(deep)},
  };
  for (const auto& [what, text] : cases) {
    const auto r = parsePropertyList(text);
    // A refusal has two parts: the result converts to false, and it carries a message that a
    // caller can log.
    EXPECT_FALSE(r) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
}

// --------------------------------------------------------------- base64 ----

TEST(Base64, RoundTripsAndSkipsWhitespace) {
  // The lengths 0 to 6 pass through each remainder modulo 3, so output with no padding, one "="
  // and two "=" is covered. The last string holds a NUL and two bytes above 127, which must
  // survive as they are.
  for (const std::string& s : std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar",
                                                       std::string("\0\xff\x80", 3)})
    EXPECT_EQ(base64Decode(base64Encode(s)), s);
  EXPECT_EQ(base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64Decode("  Zm9v\n\tYmE=\r\n"), "fooba");
  EXPECT_EQ(base64Decode("Zm9vYmE"), "fooba");  // unpadded tail
}

TEST(Base64, RefusesMalformedText) {
  // "Z" and "Zm9vY" leave a single character in the last group, and its 6 bits cannot fill a byte.
  // The others hold a foreign character, padding that is followed by more data, or the wrong
  // number of "=" signs; "Zg=", for one, needs two.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "=Zm9", "Zm==Zm9v", "Zm9=v", "Zm===", "Zg=", "Z==="})
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

// --------------------------------------------------------- sprite sheets ----

TEST(PlistGeometry, ParsesBraceNotation) {
  EXPECT_EQ(parsePlistRect("{{1, 2}, {30.5,40}}"), (DefRect{1, 2, 30.5f, 40}));
  EXPECT_EQ(parsePlistPoint("{-3,4}"), (DefPoint{-3, 4}));
  EXPECT_EQ(parsePlistSize(" { 8 , 9 } "), (DefSize{8, 9}));
  // Each text goes through both parsers and neither may accept it. The list covers unbalanced
  // braces, a wrong separator, trailing text and a number that is not finite.
  for (const char* bad : {"", "{1,2", "{1,2}}", "{{1,2},{3}}", "{1;2}", "{{1,2},{3,4}", "{nan,1}", "{1,2}x"})
    EXPECT_EQ(parsePlistRect(bad).has_value() || parsePlistPoint(bad).has_value(), false) << bad;
}

// The rotated frame only fits when its sides are swapped. At x 40 an upright width of 50 would end
// at 90, past the 64 of the texture, while lying down it covers 40 to 50 across and 0 to 50 down.
const char* kSheetFormat2 = R"(<dict>
  <key>frames</key><dict>
    <key>icon/coin.png</key><dict>
      <key>frame</key><string>{{2,4},{30,20}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{2,1},{30,20}}</string>
      <key>sourceSize</key><string>{32,24}</string>
    </dict>
    <key>edge.png</key><dict>
      <key>frame</key><string>{{40,0},{50,10}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{50,10}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{64,64}</string>
    <key>textureFileName</key><string>edge.png</string>
  </dict>
</dict>)";

// The same two frames as in the format 2 fixture, under the format 3 key names. The coin also
// claims the alias "edge.png", which belongs to a real frame listed after it, and the edge frame
// has no spriteSize, so its size has to come from textureRect.
const char* kSheetFormat3 = R"(<dict>
  <key>frames</key><dict>
    <key>icon/coin.png</key><dict>
      <key>aliases</key><array><string>coin_alias.png</string><string>edge.png</string></array>
      <key>spriteOffset</key><string>{1,-1}</string>
      <key>spriteSize</key><string>{30,20}</string>
      <key>spriteSourceSize</key><string>{32,24}</string>
      <key>textureRect</key><string>{{2,4},{30,20}}</string>
      <key>textureRotated</key><false/>
    </dict>
    <key>edge.png</key><dict>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSourceSize</key><string>{50,10}</string>
      <key>textureRect</key><string>{{40,0},{50,10}}</string>
      <key>textureRotated</key><true/>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>3</integer>
    <key>realTextureFileName</key><string>../shared/edge.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>)";

TEST(SpriteSheet, ReadsFormatTwoAndThreeAlike) {
  struct Case {
    const char* body;
    int format;
    const char* texture;
    size_t frames;
  };
  // Format 3 yields three frames: the two real ones and coin_alias.png. The alias "edge.png" adds
  // nothing. Texture names resolve against the sheet's directory, so "../shared/edge.png" seen
  // from picture/ becomes shared/edge.png.
  for (const Case& c : {Case{kSheetFormat2, 2, "picture/edge.png", 2},
                        Case{kSheetFormat3, 3, "shared/edge.png", 3}}) {
    const auto r = parseSpriteSheet(plist(c.body), "picture/edge.plist");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r->format, c.format);
    EXPECT_EQ(r->texturePath, c.texture);
    EXPECT_EQ(r->textureSize, (DefSize{64, 64}));
    ASSERT_EQ(r->frames.size(), c.frames);
    // The first frame in the file comes first in the list. The edge frame is looked up by name
    // instead, as its index is not the same thing to rely on once aliases add entries.
    const SpriteFrameDef& coin = r->frames[0];
    EXPECT_EQ(coin.name, "icon/coin.png");
    EXPECT_EQ(coin.rect, (DefRect{2, 4, 30, 20}));
    EXPECT_FALSE(coin.rotated);
    EXPECT_EQ(coin.offset, (DefPoint{1, -1}));
    EXPECT_EQ(coin.sourceSize, (DefSize{32, 24}));
    const SpriteFrameDef* edge = r->findFrame("edge.png");
    ASSERT_NE(edge, nullptr);
    // A rotated frame keeps its upright size: 50 x 10, lying as 10 x 50 in the texture.
    EXPECT_TRUE(edge->rotated);
    EXPECT_EQ(edge->rect, (DefRect{40, 0, 50, 10}));
  }
  // The alias names the coin's pixels; the alias "edge.png" loses to the real frame.
  const auto r3 = parseSpriteSheet(plist(kSheetFormat3), "picture/edge.plist");
  // The pointer is checked with ASSERT because the next line dereferences it; EXPECT would go on
  // and read through null.
  ASSERT_NE(r3->findFrame("coin_alias.png"), nullptr);
  EXPECT_EQ(r3->findFrame("coin_alias.png")->rect, (DefRect{2, 4, 30, 20}));
  EXPECT_TRUE(r3->findFrame("edge.png")->rotated);
}

TEST(SpriteSheet, FormatZeroAndAGuessedTexture) {
  // Without metadata there is neither a format number nor a texture name. The geometry is read
  // from separate number keys, where integers and reals may be mixed, and the texture name is the
  // sheet's own with .png in place of .plist.
  const auto r = parseSpriteSheet(plist(R"(<dict><key>frames</key><dict>
      <key>a.png</key><dict>
        <key>x</key><integer>1</integer><key>y</key><integer>2</integer>
        <key>width</key><integer>3</integer><key>height</key><real>4</real>
        <key>offsetX</key><real>0.5</real><key>offsetY</key><integer>0</integer>
        <key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6</integer>
      </dict></dict></dict>)"),
                                  "vorn0.plist");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r->texturePath, "vorn0.png");
  ASSERT_EQ(r->frames.size(), 1u);
  EXPECT_EQ(r->frames[0].rect, (DefRect{1, 2, 3, 4}));
  EXPECT_EQ(r->frames[0].offset, (DefPoint{0.5f, 0}));
  // originalWidth is -5 in the file, and the sign is dropped.
  EXPECT_EQ(r->frames[0].sourceSize, (DefSize{5, 6}));
}

TEST(SpriteSheet, RefusesBrokenSheets) {
  // The "%s" is only a marker that withFrame finds and replaces by two characters; no printf
  // formatting takes place.
  const std::string frame = "<key>f</key><dict><key>frame</key><string>%s</string></dict>";
  auto withFrame = [&](const std::string& rect, const std::string& extra = "") {
    std::string f = frame;
    f.replace(f.find("%s"), 2, rect);
    return plist("<dict><key>frames</key><dict>" + f + "</dict>" + extra + "</dict>");
  };
  // Only a sheet that states its size gives the frame rectangles something to be checked against,
  // so this block is added just for the bounds case.
  const std::string sized = "<key>metadata</key><dict><key>size</key><string>{64,64}</string></dict>";
  // In "outside the texture" the frame ends at 60 + 8 = 68, past 64. In "rotated outside" the 60 x
  // 10 frame would fit a 64 x 32 texture upright, but rotated it needs 60 in height, so the case
  // fails only if the swap is taken into account.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no frames dict", plist("<dict><key>metadata</key><dict/></dict>")},
      {"frames not a dict", plist("<dict><key>frames</key><array/></dict>")},
      {"root not a dict", plist("<array/>")},
      {"bad rect", withFrame("{{1,2},{3}}")},
      {"negative size", withFrame("{{1,2},{-3,4}}")},
      {"outside the texture", withFrame("{{60,0},{8,8}}", sized)},
      {"rotated outside", plist("<dict><key>frames</key><dict><key>f</key><dict><key>frame</key>"
                                "<string>{{0,0},{60,10}}</string><key>rotated</key><true/></dict></dict>"
                                "<key>metadata</key><dict><key>size</key><string>{64,32}</string></dict></dict>")},
      {"frame without geometry", plist("<dict><key>frames</key><dict><key>f</key><dict/></dict></dict>")},
      {"unknown format", withFrame("{{0,0},{1,1}}", "<key>metadata</key><dict><key>format</key>"
                                                    "<integer>7</integer></dict>")},
      {"truncated XML", cut(plist(kSheetFormat2), 120)},
  };
  for (const auto& [what, text] : cases) {
    const auto r = parseSpriteSheet(text, "s.plist");
    EXPECT_FALSE(r) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
}

// ------------------------------------------------------------- particles ----

TEST(ParticleDef, AbsentKeysKeepTheirDefaults) {
  const auto r = parseParticleDef(plist(R"(<dict>
      <key>maxParticles</key><integer>50</integer>
      <key>particleLifespan</key><real>0.5</real>
      <key>textureFileName</key><string>spark.png</string>
    </dict>)"),
                                  "particle/blade_sparkle.plist");
  ASSERT_TRUE(r) << r.error;
  // Comparing with a default-constructed definition keeps the test right when a default value
  // changes.
  const ParticleDef defaults;
  EXPECT_EQ(r->maxParticles, 50);
  EXPECT_FLOAT_EQ(r->emissionRate, 100.0f);  // 50 particles / 0.5 s
  // No duration key was given, and that means the emitter runs without end.
  EXPECT_TRUE(r->isForever());
  EXPECT_EQ(r->texturePath, "particle/spark.png");
  EXPECT_EQ(r->speed, defaults.speed);
  EXPECT_EQ(r->startColor, defaults.startColor);
  // An absent finish size is kept as a marker value rather than copied from the start size.
  EXPECT_EQ(r->finishSize, ParticleDef::kSizeEqualToStart);
  EXPECT_EQ(r->blend(), ParticleBlend::Normal);
}

TEST(ParticleDef, ReadsTheDesignerKeys) {
  // Counts and measures come as integers or reals without distinction. maxParticles is written as
  // the real 120 and is accepted because it is whole; RefusesWhatCannotBeEmitted holds the
  // counterpart, 10.5.
  const auto r = parseParticleDef(plist(R"(<dict>
      <key>emitterType</key><real>0</real>
      <key>duration</key><real>0.2</real>
      <key>maxParticles</key><real>120</real>
      <key>emissionRate</key><real>30</real>
      <key>angle</key><real>45</real><key>angleVariance</key><real>10</real>
      <key>speed</key><integer>200</integer><key>speedVariance</key><real>20</real>
      <key>particleLifespan</key><real>1.5</real><key>particleLifespanVariance</key><real>0.25</real>
      <key>gravityx</key><real>-5</real><key>gravityy</key><real>-300</real>
      <key>sourcePositionVariancex</key><real>7</real><key>sourcePositionVariancey</key><real>3</real>
      <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
      <key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>0.75</real>
      <key>startColorVarianceAlpha</key><real>0.1</real>
      <key>finishColorAlpha</key><real>0</real>
      <key>startParticleSize</key><real>12</real><key>startParticleSizeVariance</key><real>2</real>
      <key>finishParticleSize</key><real>4</real><key>finishParticleSizeVariance</key><real>1</real>
      <key>rotationStart</key><real>30</real><key>rotationEnd</key><real>90</real>
      <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
    </dict>)"),
                                  "p.plist");
  ASSERT_TRUE(r) << r.error;
  EXPECT_FLOAT_EQ(r->duration, 0.2f);
  EXPECT_FALSE(r->isForever());
  EXPECT_EQ(r->maxParticles, 120);
  // A stated rate wins over the derived one, which would be 120 / 1.5 = 80.
  EXPECT_FLOAT_EQ(r->emissionRate, 30.0f);
  EXPECT_FLOAT_EQ(r->angle, 45.0f);
  EXPECT_FLOAT_EQ(r->angleVariance, 10.0f);
  EXPECT_FLOAT_EQ(r->speed, 200.0f);
  EXPECT_FLOAT_EQ(r->lifespanVariance, 0.25f);
  EXPECT_FLOAT_EQ(r->gravityY, -300.0f);
  EXPECT_FLOAT_EQ(r->sourcePositionVarianceX, 7.0f);
  EXPECT_EQ(r->startColor, (ParticleColor{1, 0.5f, 0.25f, 0.75f}));
  EXPECT_FLOAT_EQ(r->startColorVariance.a, 0.1f);
  // Only the alpha of the finish colour is in the file, so the other three channels show their
  // default of 1.
  EXPECT_EQ(r->finishColor, (ParticleColor{1, 1, 1, 0}));
  EXPECT_FLOAT_EQ(r->finishSize, 4.0f);
  EXPECT_FLOAT_EQ(r->rotationEnd, 90.0f);
  // A missing texture name is no error and leaves the path empty, without the directory in front.
  EXPECT_EQ(r->texturePath, "");
  EXPECT_EQ(r->blend(), ParticleBlend::Additive);
}

TEST(ParticleDef, RefusesWhatCannotBeEmitted) {
  // Each case is wrong in a single key. In "no rate derivable" a lifespan of 0 is given without an
  // emissionRate, so the rate would have to be a division by zero.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"radial emitter", "<key>emitterType</key><integer>1</integer>"},
      {"no particles", "<key>maxParticles</key><integer>0</integer>"},
      {"too many particles", "<key>maxParticles</key><integer>1000000</integer>"},
      {"fractional count", "<key>maxParticles</key><real>10.5</real>"},
      {"wrong kind", "<key>speed</key><string>fast</string>"},
      {"not finite", "<key>angle</key><real>nan</real>"},
      {"negative life", "<key>particleLifespan</key><real>-1</real>"},
      {"no rate derivable", "<key>particleLifespan</key><real>0</real>"},
      {"texture not a string", "<key>textureFileName</key><integer>3</integer>"},
  };
  for (const auto& [what, keys] : cases) {
    const auto r = parseParticleDef(plist("<dict>" + keys + "</dict>"), "p.plist");
    EXPECT_FALSE(r) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
  EXPECT_FALSE(parseParticleDef(plist("<array/>"), "p.plist"));
}

// -------------------------------------------------------------- TMX maps ----

std::string littleEndian(const std::vector<uint32_t>& gids) {
  std::string bytes;
  // Shifting takes the bytes lowest first whatever the byte order of the machine: gid 258 becomes
  // 2, 1, 0, 0.
  for (uint32_t g : gids)
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((g >> (8 * k)) & 0xFF);
  return bytes;
}

// compressBound gives the worst-case size, and compress then overwrites size with the length
// really used, so the buffer is trimmed afterwards. The check is an EXPECT because ASSERT cannot
// be used in a function that returns a value.
std::string zlibCompress(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                     static_cast<uLong>(raw.size())),
            Z_OK);
  out.resize(size);
  return out;
}

std::string gzipCompress(const std::string& raw) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own. compress has no such option, hence the longer stream interface.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(raw.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // All input is handed over at once with Z_FINISH, and the output buffer is at least as large as
  // deflateBound asks for. One call therefore has to reach the end of the stream, and any other
  // result means the data is incomplete.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The flags are high bits of the same 32-bit number that holds the tile id, so a fixture combines
// them with "|" and splitGid takes them apart again.
constexpr uint32_t kH = kTmxFlippedHorizontally, kV = kTmxFlippedVertically, kD = kTmxFlippedDiagonally;

// A 3 x 2 map: a CSV layer with flipped tiles, a zlib layer, tileset 1
// embedded, tileset 2 from "tiles/extra.tsx".
std::string worldMap(const std::string& secondLayerData) {
  // Gids 1 to 6 belong to "ground" and 7 to 10 to "extra", whose 64 x 32 image holds 2 x 2 tiles;
  // 11 is the first id outside both. RefusesBrokenMaps searches this text for exact fragments,
  // including line ends and the order of attributes, so a change in layout here can break its
  // edits.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="3" height="2"
     tilewidth="32" tileheight="16" infinite="0" nextobjectid="4">
 <properties><property name="music" value="map.ogg"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="16" spacing="2" margin="1" tilecount="6" columns="3">
  <image source="../picture/ground.png" width="103" height="37"/>
  <tile id="4"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 </tileset>
 <tileset firstgid="7" source="tiles/extra.tsx"/>
 <layer id="1" name="ground" width="3" height="2" opacity="0.5">
  <properties><property name="note">line one
line two</property></properties>
  <data encoding="csv">
1,0,)" + std::to_string(kH | 2) +
         ",\n" + std::to_string(kV | kD | 5) + R"(,7,8
</data>
 </layer>
 <group name="deco" visible="0" offsetx="4">
  <layer id="2" name="sky" width="3" height="2" offsetx="1">
   )" + secondLayerData +
         R"(
  </layer>
 </group>
 <objectgroup id="3" name="object">
  <object id="1" name="first" type="stage" x="100" y="20" width="40" height="30">
   <properties>
    <property name="sn" type="int" value="30045"/>
    <property name="next0" value="30046"/>
    <property name="next1" value="0"/>
    <property name="normal" value="ui/map_ui/normal.png"/>
    <property name="x" value="ignored"/>
   </properties>
  </object>
  <object id="2" class="stage" x="10.5" y="8"><point/></object>
  <object id="3" gid=")" + std::to_string(kH | 7) +
         R"(" x="0" y="32" width="16" height="16"/>
  <object id="4" x="1" y="2"><polygon points="0,0 10,5 -3,7.5"/></object>
 </objectgroup>
 <objectgroup name="other"/>
</map>
)";
}

// Columns and tile count are left out so that the parser has to work them out from the image size.
const char* kExtraTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="extra" tilewidth="32" tileheight="16">
 <properties><property name="kind" value="trees"/></properties>
 <image source="extra.png" width="64" height="32"/>
</tileset>
)";

// An empty name means plain base64 with no compression attribute. The text is set on a line of its
// own with indentation, as map files have it, so the whitespace must be skipped before decoding.
std::string base64Layer(const std::vector<uint32_t>& gids, const std::string& compression) {
  std::string raw = littleEndian(gids);
  if (compression == "zlib") raw = zlibCompress(raw);
  if (compression == "gzip") raw = gzipCompress(raw);
  const std::string attr = compression.empty() ? "" : " compression=\"" + compression + "\"";
  return "<data encoding=\"base64\"" + attr + ">\n    " + base64Encode(raw) + "\n   </data>";
}

class TileMapTest : public ::testing::Test {
 protected:
  // The path given here sets the base for relative names: "tiles/extra.tsx" in the map reaches the
  // reader as "map/tiles/extra.tsx".
  ParseResult<TileMapDef> parse(const std::string& text) { return parseTileMap(text, "map/world.tmx", reader_); }

  std::map<std::string, std::string> files_ = {{"map/tiles/extra.tsx", kExtraTsx}};
  // Serves external tilesets from memory, so no test on this fixture touches the disk. A name that
  // is not in files_ gives nullopt, which is how a missing file looks to the parser; tests replace
  // entries of files_ to feed it damaged ones.
  FormatFileReader reader_ = [this](const std::string& name) -> std::optional<std::string> {
    requested_.push_back(name);
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  };
  std::vector<std::string> requested_;
  // Six cells for the 3 x 2 layer: two empty ones, ids from both tilesets including the last of
  // each (6 and 10), and one with the diagonal flag.
  const std::vector<uint32_t> skyGids_ = {0, 9, 10, kD | 1, 0, 6};
};

TEST_F(TileMapTest, ReadsMapTilesetsAndLayers) {
  const auto r = parse(worldMap(base64Layer(skyGids_, "zlib")));
  ASSERT_TRUE(r) << r.error;
  const TileMapDef& m = *r;
  EXPECT_EQ(m.width, 3);
  EXPECT_EQ(m.tileHeight, 16);
  // 3 tiles of 32 across and 2 tiles of 16 down.
  EXPECT_EQ(m.pixelWidth(), 96);
  EXPECT_EQ(m.pixelHeight(), 32);
  EXPECT_EQ(m.properties.at("music"), "map.ogg");

  ASSERT_EQ(m.tilesets.size(), 2u);
  const TilesetDef& ground = m.tilesets[0];
  EXPECT_EQ(ground.imagePath, "picture/ground.png");
  // Tile properties are keyed by the id within the tileset, counted from 0, so entry 4 describes
  // gid 5 on the map.
  EXPECT_EQ(ground.tileProperties.at(4).at("solid"), "true");
  // With 3 columns, x is 1 + 1 * (32 + 2) = 35 and y is 1 + 1 * (16 + 2) = 19.
  EXPECT_EQ(ground.tileRect(4), (DefRect{35, 19, 32, 16}));  // column 1, row 1 past margin and spacing
  const TilesetDef& extra = m.tilesets[1];
  EXPECT_EQ(extra.firstGid, 7u);
  EXPECT_EQ(extra.sourcePath, "map/tiles/extra.tsx");
  EXPECT_EQ(extra.imagePath, "map/tiles/extra.png");  // beside the .tsx, not the map
  EXPECT_EQ(extra.columns, 2);                         // derived from the image
  EXPECT_EQ(extra.tileCount, 4);
  EXPECT_EQ(extra.properties.at("kind"), "trees");
  // Each tileset ends at its own tile count: 6 is the last of the first, 10 the last of the
  // second. 11 belongs to none, and 0 stands for an empty cell.
  EXPECT_EQ(m.tilesetForGid(6), &ground);
  EXPECT_EQ(m.tilesetForGid(10), &extra);
  EXPECT_EQ(m.tilesetForGid(11), nullptr);
  EXPECT_EQ(m.tilesetForGid(0), nullptr);

  ASSERT_EQ(m.layers.size(), 2u);
  const TileLayerDef& g = m.layers[0];
  EXPECT_EQ(g.name, "ground");
  EXPECT_FLOAT_EQ(g.opacity, 0.5f);
  // The value is the element's text rather than an attribute, and its line break has to be kept.
  EXPECT_EQ(g.properties.at("note"), "line one\nline two");
  EXPECT_EQ(g.cellAt(0, 0), (TileCell{1, false, false, false}));
  EXPECT_EQ(g.cellAt(1, 0).gid, 0u);
  EXPECT_EQ(g.cellAt(2, 0), (TileCell{2, true, false, false}));
  // The fourth number of the CSV starts the second row. Its two flags must end up in separate
  // fields and leave 5 as the id.
  EXPECT_EQ(g.cellAt(0, 1), (TileCell{5, false, true, true}));
  EXPECT_EQ(g.cellAt(2, 1).gid, 8u);
  EXPECT_EQ(g.cellAt(3, 0).gid, 0u);  // outside the layer

  // The grouped layer inherits the group's visibility and offset.
  const TileLayerDef* sky = m.findLayer("sky");
  ASSERT_NE(sky, nullptr);
  EXPECT_FALSE(sky->visible);
  // The group's 4 and the layer's own 1 are added.
  EXPECT_EQ(sky->offset, (DefPoint{5, 0}));
  ASSERT_EQ(sky->cells.size(), skyGids_.size());
  for (size_t i = 0; i < skyGids_.size(); ++i) EXPECT_EQ(sky->cells[i], splitGid(skyGids_[i])) << i;
  EXPECT_TRUE(sky->cellAt(0, 1).flippedDiagonally);
}

// The same six gids are written as plain, zlib and gzip base64, as CSV and as tile elements. All
// five must give identical cells, so the encoding has no influence on anything behind the parser.
TEST_F(TileMapTest, EveryDataEncodingGivesTheSameCells) {
  std::string xmlTiles = "<data>";
  for (uint32_t g : skyGids_) xmlTiles += "<tile gid=\"" + std::to_string(g) + "\"/>";
  const std::string csv = "<data encoding=\"csv\">0,9,10,\n" + std::to_string(kD | 1) + ",0,6</data>";
  for (const std::string& data : {base64Layer(skyGids_, ""), base64Layer(skyGids_, "zlib"),
                                  base64Layer(skyGids_, "gzip"), csv, xmlTiles + "</data>"}) {
    const auto r = parse(worldMap(data));
    ASSERT_TRUE(r) << r.error << "\n" << data;
    const TileLayerDef* sky = r->findLayer("sky");
    ASSERT_EQ(sky->cells.size(), skyGids_.size());
    for (size_t i = 0; i < skyGids_.size(); ++i) EXPECT_EQ(sky->cells[i], splitGid(skyGids_[i])) << data;
  }
  // One <tile/> too many is the wrong length, as for every encoding.
  EXPECT_FALSE(parse(worldMap(xmlTiles + "<tile/></data>")));
}

TEST_F(TileMapTest, ObjectsKeepRawValuesAndConvertToYUp) {
  const auto r = parse(worldMap(base64Layer(skyGids_, "")));
  ASSERT_TRUE(r) << r.error;
  const ObjectGroupDef* group = r->findObjectGroup("object");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->objects.size(), 4u);
  // The group "other" has no objects and is still listed, so an empty group differs from a missing
  // one.
  EXPECT_NE(r->findObjectGroup("other"), nullptr);
  EXPECT_EQ(r->findObjectGroup("missing"), nullptr);

  const TileObjectDef& first = group->objects[0];
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(first.name, "first");
  EXPECT_EQ(first.type, "stage");
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, 20);  // as in the file: from the top
  EXPECT_EQ(first.properties.at("sn"), "30045");
  EXPECT_EQ(first.properties.at("next0"), "30046");

  // The conversion needs the map height, since the file measures y from the top edge; here it is 2
  // * 16 = 32.
  const float h = static_cast<float>(r->pixelHeight());
  // Rectangle: its bottom-left corner, y up: 32 - 20 - 30.
  EXPECT_EQ(objectPositionYUp(first, h), (DefPoint{100, -18}));
  const auto dict = objectDictionary(first, h);
  // The dictionary merges geometry and custom properties as strings. The first object carries a
  // property "x" with the value "ignored", and whole numbers are written without a decimal part.
  EXPECT_EQ(dict.at("x"), "100");  // the geometry wins over the property "x"
  EXPECT_EQ(dict.at("y"), "-18");
  EXPECT_EQ(dict.at("width"), "40");
  EXPECT_EQ(dict.at("sn"), "30045");
  EXPECT_EQ(dict.at("normal"), "ui/map_ui/normal.png");
  EXPECT_EQ(dict.at("type"), "stage");

  const TileObjectDef& point = group->objects[1];
  EXPECT_EQ(point.shape, TileObjectShape::Point);
  EXPECT_EQ(point.type, "stage");  // written as "class"
  // A point has no height, so only 32 - 8 = 24 is left.
  EXPECT_EQ(objectPositionYUp(point, h), (DefPoint{10.5f, 24}));
  EXPECT_EQ(objectDictionary(point, h).at("x"), "10.5");

  const TileObjectDef& tile = group->objects[2];
  EXPECT_EQ(tile.tile, (TileCell{7, true, false, false}));
  // For a tile object y already marks the bottom edge: 32 - 32 = 0. Taking off the height as for a
  // rectangle would give -16.
  EXPECT_EQ(objectPositionYUp(tile, h), (DefPoint{0, 0}));  // tile objects sit on their y

  const TileObjectDef& poly = group->objects[3];
  EXPECT_EQ(poly.shape, TileObjectShape::Polygon);
  // The points stay as the file has them, relative to the object and with y downwards; neither the
  // object's position (1, 2) nor the flip is applied.
  EXPECT_EQ(poly.points, (std::vector<DefPoint>{{0, 0}, {10, 5}, {-3, 7.5f}}));
}

TEST_F(TileMapTest, RefusesBrokenMaps) {
  const std::string good = worldMap(base64Layer(skyGids_, "zlib"));
  // Replaces the first occurrence only, so a fragment must be long enough to hit the right
  // element. The line end in the "bad width" fragment, for example, selects the map tag and not a
  // layer. A fragment that is no longer found fails the test by name.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  // Five gids make 20 bytes where the layer needs 24. The encoding itself is intact, so only the
  // length check can refuse it.
  std::vector<uint32_t> shortGids = skyGids_;
  shortGids.pop_back();
  std::string corrupt = zlibCompress(littleEndian(skyGids_));
  // An exclusive or with a value other than zero is sure to change the byte. The stream then
  // breaks while it is unpacked or fails its closing checksum.
  corrupt[corrupt.size() / 2] ^= 0x55;
  // Apart from the first two, each entry is a whole map with one defect, so a case that parses
  // points at the check that has gone. "tile id in no tileset" uses 11, one past the last known
  // id, and the two compressed failures differ in that one stream is altered and the other stops
  // after 10 bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated XML", cut(good, good.size() / 2)},
      {"not a map", "<tileset/>"},
      {"CSV too short", edited(",7,8\n", ",7\n")},
      {"CSV too long", edited(",7,8\n", ",7,8,1\n")},
      {"CSV junk", edited(",7,8\n", ",7,x\n")},
      {"base64 too short", worldMap(base64Layer(shortGids, ""))},
      {"zlib too short", worldMap(base64Layer(shortGids, "zlib"))},
      {"bad base64", worldMap("<data encoding=\"base64\">AAAA*AAA</data>")},
      {"damaged zlib", worldMap("<data encoding=\"base64\" compression=\"zlib\">" + base64Encode(corrupt) +
                                "</data>")},
      {"truncated zlib", worldMap("<data encoding=\"base64\" compression=\"zlib\">" +
                                  base64Encode(zlibCompress(littleEndian(skyGids_)).substr(0, 10)) + "</data>")},
      {"unknown compression", worldMap("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>")},
      {"no data", worldMap("")},
      {"tile id in no tileset", edited(",7,8\n", ",7,11\n")},
      {"missing tsx", edited("tiles/extra.tsx", "tiles/none.tsx")},
      {"isometric", edited("orthogonal", "isometric")},
      {"infinite", edited("infinite=\"0\"", "infinite=\"1\"")},
      {"bad width", edited("width=\"3\" height=\"2\"\n", "width=\"3x\" height=\"2\"\n")},
      {"huge layer", edited("name=\"ground\" width=\"3\" height=\"2\"", "name=\"ground\" width=\"4096\" height=\"4096\"")},
      {"no tile size", edited("tilewidth=\"32\" tileheight=\"16\" infinite", "infinite")},
      {"bad opacity", edited("opacity=\"0.5\"", "opacity=\"2\"")},
      {"bad visible", edited("visible=\"0\"", "visible=\"maybe\"")},
      {"bad object x", edited("x=\"10.5\"", "x=\"ten\"")},
      {"bad polygon", edited("0,0 10,5 -3,7.5", "0,0 10")},
      {"unnamed property", edited("name=\"next1\"", "")},
      {"image-less tileset", edited("<image source=\"../picture/ground.png\" width=\"103\" height=\"37\"/>", "")},
      {"duplicate firstgid", edited("firstgid=\"7\"", "firstgid=\"1\"")},
  };
  for (const auto& [what, text] : cases) {
    const auto r = parse(text);
    EXPECT_FALSE(r) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
  // The map is good this time and the external tileset is cut short. The message has to name the
  // tileset file, or the user would look for the fault in the map.
  files_["map/tiles/extra.tsx"] = "<tileset name=\"x\" tilewidth=\"32\"";
  const auto r = parse(good);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error.find("map/tiles/extra.tsx"), std::string::npos) << r.error;
}

// ------------------------------------------------- loading through files ----

class FormatFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.ok());
    // Only errors are collected, so other log levels do not disturb the counts below.
    log::setSink([this](LogLevel l, const std::string&, const std::string& text) {
      if (l == LogLevel::Error) errors_.push_back(text);
    });
  }
  // The sink refers to this object and would outlive it if it were not removed.
  void TearDown() override { log::setSink({}); }
  void write(const std::string& name, const std::string& text) { resources_.write(name, text); }

  ScratchResourceRoot resources_{"wf-formats"};
  std::vector<std::string> errors_;
};

TEST_F(FormatFilesTest, LoadsFromResourcesAndNamesBrokenFiles) {
  // The files carry the same fixtures as the parser tests, so a failure here alone points to the
  // loading and not to the format. The map finds its tileset through the resource root this time.
  write("picture/edge.plist", plist(kSheetFormat2));
  write("map/world.tmx", worldMap(base64Layer({1, 2, 3, 4, 5, 6}, "gzip")));
  write("map/tiles/extra.tsx", kExtraTsx);
  write("particle/bad.plist", plist("<dict><key>emitterType</key><integer>1</integer></dict>"));
  // Valid XML with no frames dict, which makes it a broken sheet and not a broken property list.
  write("vorn0.plist", plist("<dict/>"));

  const auto sheet = loadSpriteSheet("picture/edge.plist");
  ASSERT_TRUE(sheet) << sheet.error;
  EXPECT_EQ(sheet->frames.size(), 2u);
  const auto map = loadTileMap("map/world.tmx");
  ASSERT_TRUE(map) << map.error;
  EXPECT_EQ(map->tilesets[1].name, "extra");
  // Checked before the failing loads, so that what is counted after them is theirs alone.
  EXPECT_TRUE(errors_.empty());

  // One error line naming each broken file.
  EXPECT_FALSE(loadParticleDef("particle/bad.plist"));
  EXPECT_FALSE(loadSpriteSheet("vorn0.plist"));
  // ASSERT stops the test here if a line is missing, because both entries are indexed next.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[0].find("particle/bad.plist"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[1].find("vorn0.plist"), std::string::npos) << errors_[1];
  errors_.clear();
  const auto missing = loadTileMap("map/none.tmx");
  EXPECT_FALSE(missing);
  // A file that is absent is reported in the result as well as in the log. The log is only
  // required to hold some line here, and the first one must name the map.
  EXPECT_NE(missing.error.find("map/none.tmx"), std::string::npos);
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("map/none.tmx"), std::string::npos) << errors_[0];
}

// ------------------------------------------------------------------ fuzz ----

// Random byte flips, insertions, deletions and cuts of each fixture must
// parse or be refused, never crash (ASan watches).
std::string mutate(std::string s) {
  const int edits = 1 + static_cast<int>(Random::roll(4));
  // Markup characters, whole tags, digits and the largest 32-bit number reach the parsers'
  // decisions far more often than random bytes would. The 0xFF byte cannot occur in valid UTF-8.
  const std::string interesting[] = {"<", ">", "/", "\"", "&", "=", ",", "{", "}", "-", "0", "9", "\xff", "]]>",
                                     "<dict>", "<array>", "<key>k</key>", "<group>", "4294967295", " "};
  // The loop stops once the text is empty, as a cut at position 0 leaves no index to choose for
  // the next edit.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = static_cast<size_t>(Random::roll(static_cast<long>(s.size())));
    switch (Random::roll(5)) {
      case 0: s[at] = static_cast<char>(Random::roll(256)); break;
      case 1: s.insert(at, interesting[Random::roll(static_cast<long>(std::size(interesting)))]); break;
      // A count running past the end is no problem, because erase removes only what is there;
      // substr in the default case limits itself in the same way.
      case 2: s.erase(at, 1 + static_cast<size_t>(Random::roll(16))); break;
      case 3: s.resize(at); break;
      // substr makes a copy first, so inserting a piece of the string into itself does not read
      // from memory that is being moved.
      default: s.insert(at, s.substr(at, static_cast<size_t>(Random::roll(64)))); break;
    }
  }
  return s;
}

// Inherits the in-memory reader and the sky cells, and gives the fuzz run a suite name that can be
// selected by itself.
class FormatFuzz : public TileMapTest {};

TEST_F(FormatFuzz, MutatedFixturesNeverCrash) {
  // A fixed seed makes each run produce the same mutations, so a crash can be repeated.
  Random::seed(20240611);
  const std::string sheets[] = {plist(kSheetFormat2), plist(kSheetFormat3)};
  const std::string particle = plist(
      "<dict><key>maxParticles</key><integer>50</integer><key>angle</key><real>3</real>"
      "<key>startColorRed</key><real>0.5</real><key>textureFileName</key><string>a.png</string></dict>");
  const std::string maps[] = {worldMap(base64Layer(skyGids_, "zlib")), worldMap(base64Layer(skyGids_, "")),
                              worldMap("<data encoding=\"csv\">0,9,10,1,0,6</data>")};
  const std::string tsx = kExtraTsx;
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    accepted += parseSpriteSheet(mutate(sheets[i % 2]), "a/b.plist") ? 1 : 0;
    accepted += parseParticleDef(mutate(particle), "a/b.plist") ? 1 : 0;
    // Every fourth round damages the tileset file as well, and the other rounds put the good one
    // back. As the maps change every third round, each of them meets both kinds of tileset.
    files_["map/tiles/extra.tsx"] = i % 4 == 0 ? mutate(tsx) : tsx;
    accepted += parse(mutate(maps[i % 3])) ? 1 : 0;
    // The stream is compressed and encoded before it is mutated, so the decoder also sees damaged
    // base64 on its own. The result does not matter, only that the call returns.
    const std::string b64 = mutate(base64Encode(zlibCompress(littleEndian(skyGids_))));
    (void)base64Decode(b64);
  }
  // Some mutations land in harmless places; most do not.
  EXPECT_GT(accepted, 0);
  // Three counted parses per round make 9000 at most. Reaching that would mean that no mutation
  // was ever refused, and 0 would mean that nothing got past the first checks.
  EXPECT_LT(accepted, 3 * 3000);
}

}  // namespace
