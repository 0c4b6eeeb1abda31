/*
 * Turns a list of packed frames into the text of an atlas property list, built by appending to one
 * string. The main function sorts the frames, writes the fixed header, one dictionary per frame
 * and then the texture's metadata. Small helpers format sizes and rectangles and escape text, so
 * the indentation and the nesting of tags are kept by hand in the literals.
 */
#include "assetgen/pack/AtlasPlist.h"

#include <algorithm>

namespace assetgen {

namespace {

// Works one character at a time, so the ampersand of an entity just written is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c".
std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

std::string rectText(int x, int y, int w, int h) {
  return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
         std::to_string(h) + "}}";
}

// Escapes both key and value itself, so callers must pass raw text.
void keyString(std::string& out, const char* indent, const std::string& key, const std::string& value) {
  out += indent;
  out += "<key>" + escapeXml(key) + "</key>\n";
  out += indent;
  out += "<string>" + escapeXml(value) + "</string>\n";
}

}  // namespace

std::string writeAtlasPlist(const std::string& textureFileName, int textureWidth,
                            int textureHeight, std::vector<AtlasFrame> frames) {
  // The vector was taken by value, so sorting leaves the caller's order alone.
  std::sort(frames.begin(), frames.end(),
            [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "    <key>frames</key>\n"
      "    <dict>\n";
  for (const AtlasFrame& f : frames) {
    out += "        <key>" + escapeXml(f.name) + "</key>\n";
    out += "        <dict>\n";
    keyString(out, "            ", "frame", rectText(f.x, f.y, f.width, f.height));
    keyString(out, "            ", "offset", "{0,0}");
    out += "            <key>rotated</key>\n            <false/>\n";
    // With a zero offset and a source size equal to the frame, this rectangle says nothing was
    // trimmed: a 32x16 frame gives "{{0,0},{32,16}}".
    keyString(out, "            ", "sourceColorRect", rectText(0, 0, f.width, f.height));
    keyString(out, "            ", "sourceSize", sizeText(f.width, f.height));
    out += "        </dict>\n";
  }
  out +=
      "    </dict>\n"
      "    <key>metadata</key>\n"
      "    <dict>\n"
      "        <key>format</key>\n"
      "        <integer>2</integer>\n";
  keyString(out, "        ", "realTextureFileName", textureFileName);
  keyString(out, "        ", "size", sizeText(textureWidth, textureHeight));
  keyString(out, "        ", "textureFileName", textureFileName);
  out +=
      "    </dict>\n"
      "</dict>\n"
      "</plist>\n";
  return out;
}

}  // namespace assetgen
