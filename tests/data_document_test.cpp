// The registry's document reader against jsoncpp, the reader the records were
// always read with: the same verdict, the same error report and the same
// value for every member, over the shipped data.dat and over odd and broken
// texts that go down the quick path or the whole-text path.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/CryptMgr.h"
#include "support/LogCapture.h"
#include "template/DataDocument.h"
#include "template/TemplateMgr.h"

namespace {

// What jsoncpp made of one text. The verdict starts as notJson, so a failed parse or a thrown
// exception needs no further assignment; errors and document are then compared with what
// DataDocument gives.
struct Reference {
  DataDocument::Loaded verdict = DataDocument::Loaded::notJson;
  std::string errors;
  Json::Value document;
};

// What the registry used to do with the text: jsoncpp parses it whole.
Reference parseWithJsoncpp(const std::string& text) {
  Json::CharReaderBuilder builder;
  // Some rows below hold comments, which have to be accepted here for the two readers to be
  // comparable.
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Reference r;
  bool parsed = false;
  // jsoncpp throws instead of returning false when nesting goes past its stack limit, as with the
  // row of 1200 brackets. The exception's text then stands as the error report, and parsed stays
  // false.
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &r.document, &r.errors);
  } catch (const Json::Exception& e) {
    r.errors = e.what();
  }
  // Parsing alone is not enough: the texts 5 and "1.js" parse but hold no members, so they count
  // as notObject.
  if (parsed) r.verdict = r.document.isObject() ? DataDocument::Loaded::ok : DataDocument::Loaded::notObject;
  return r;
}

// Loads `text` both ways and expects the same outcome, member for member.
void expectSameAsJsoncpp(const std::string& text, DataDocument& document) {
  const Reference expected = parseWithJsoncpp(text);
  std::string errors;
  const DataDocument::Loaded verdict = document.load(text, errors);
  // A failed ASSERT leaves only this helper, not the test that called it; the caller still goes on
  // to its own check of indexed().
  ASSERT_EQ(verdict, expected.verdict) << errors;
  if (verdict == DataDocument::Loaded::notJson) {
    // Only a notJson verdict promises the same report. For the other verdicts the two error
    // strings are not compared.
    EXPECT_EQ(errors, expected.errors);
  }
  // The look-ups below make sense only for a document that loaded as an object.
  if (verdict != DataDocument::Loaded::ok) return;
  for (const std::string& name : expected.document.getMemberNames()) {
    const Json::Value* value = document.find(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(*value, expected.document[name]) << name;
    // Compares addresses, not contents: find() has to return the very same object each time, so a
    // caller's pointer from an earlier look-up is still the one in use.
    EXPECT_EQ(document.find(name), value) << name << ": a second look-up gives the same value";
  }
  // An absent name gives a null pointer, which keeps it apart from a member whose value is JSON
  // null, such as "4.js" in the table below.
  EXPECT_EQ(document.find("no such member"), nullptr);
}

// Gives depth opening brackets followed by as many closing ones: nested(3) is [[[]]]. The rows put
// it inside two objects, so nested(200) makes a text 202 levels deep.
std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

}  // namespace

TEST(DataDocument, ReadsTheShippedDataFileLikeJsoncpp) {
  std::ifstream in(WF_TEST_RES_DIR "/data/data.dat", std::ios::binary);
  // The braces matter: with round brackets this line would declare a function instead of a string.
  // A file that cannot be opened gives an empty text, which decodes to an empty text and stops the
  // test at the ASSERT below.
  const std::string encoded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string text = CryptMgr::getInstance()->decode(encoded);
  ASSERT_FALSE(text.empty()) << WF_TEST_RES_DIR "/data/data.dat";

  DataDocument document;
  expectSameAsJsoncpp(text, document);
  // The shipped file takes the quick path, the one the start-up budget counts on.
  EXPECT_TRUE(document.indexed());

  // And through the registry: every record as the records' readers get it.
  ASSERT_NE(TemplateMgr::loadFromEncodedText(encoded), nullptr);
  // Parsed a second time because the helper above keeps its reference document to itself.
  const Reference expected = parseWithJsoncpp(text);
  int records = 0;
  for (const std::string& name : expected.document.getMemberNames()) {
    // stoi reads the leading digits and stops at the first other character, so "100.js" gives 100.
    // A name without leading digits throws, which fails the test.
    const int sn = std::stoi(name);
    // The way back from number to name has to give the same spelling. A name like "007.js" would
    // turn into 7 and be looked up under another name, so the record could not be reached by its
    // number.
    ASSERT_EQ(TemplateMgr::memberName(sn), name);
    EXPECT_EQ(TemplateMgr::getInstance()->getRecord(sn), expected.document[name]) << name;
    ++records;
  }
  // Without a lower bound, a document with few or no members would pass the loop above unnoticed.
  EXPECT_GT(records, 100);
  // The registry is shared by the whole process, so it is dropped here before another test can see
  // the shipped records.
  TemplateMgr::release();
}

TEST(DataDocument, OddAndBrokenTextsReadLikeJsoncpp) {
  const struct {
    const char* what;
    // A std::string, not a C string, so that a row can hold a zero byte: that row passes its
    // length of 22 explicitly, since the literal would otherwise end after the letter a.
    std::string text;
    bool quick;  // whether the quick pass takes it (otherwise jsoncpp reads it whole)
  } rows[] = {
      {"every kind of value",
       R"({"1.js": {"i": 1, "r": 2.5, "s": "x", "l": [1, {"n": null}], "t": true, "f": false},)"
       R"( "2.js": 3, "3.js": [1], "4.js": null, "5.js": "s", "6.js": {}})",
       true},
      {"blanks everywhere", " \n{ \"1.js\" :\t{ \"a\" : [ ] , \"b\" : { } } ,\r\n\"2.js\":{}}\t\r\n", true},
      {"a member given twice keeps the last", R"({"1.js": {"a": 1}, "2.js": {}, "1.js": {"a": 2}})", true},
      {"escapes in names and strings", R"({"\u0031.js": {"s": "\u00e9\ud83d\ude00\n\"\\\/\b\f\r\t", "\u00e9": 1}})", true},
      {"colons and quotes in names", R"({"a:b": 1, "q\":": "x:y", "1.js": {"c:d": "e:f"}, ":": [":"]})", true},
      {"a lone low surrogate", R"({"1.js": {"s": "\udc00"}})", true},
      {"numbers at the edges",
       R"({"1.js": {"i": 2147483648, "n": -9223372036854775809, "u": 18446744073709551616, "r": 1e308,)"
       R"( "z": -0, "e": 1E-400, "x": -1.5e+3, "m": -9223372036854775808, "M": 18446744073709551615}})",
       true},
      {"nesting the quick pass still takes", "{\"1.js\": {\"a\": " + nested(200) + "}}", true},
      {"nesting left to jsoncpp", "{\"1.js\": {\"a\": " + nested(400) + "}}", false},
      {"nesting past jsoncpp's limit", "{\"1.js\": {\"a\": " + nested(1200) + "}}", false},
      {"comments", "// data\n{\"1.js\": /* the game */ {\"a\": 1} // end\n}", false},
      {"a comment before the colon", R"({"1.js" /* x */ : {}})", false},
      {"trailing commas", R"({"1.js": {"a": [1, 2,],},})", false},
      {"text after the document", R"({"1.js": {"a": 1}} and more)", false},
      {"a byte order mark", "\xEF\xBB\xBF{\"1.js\": {}}", false},
      {"a number too big for a double", R"({"1.js": {"r": 1e400}})", false},
      {"a raw tab in a string", "{\"1.js\": {\"s\": \"a\tb\"}}", false},
      {"a zero byte in a string", std::string("{\"1.js\": {\"s\": \"a\0b\"}}", 22), false},
      {"a leading zero", R"({"1.js": {"a": 01}})", false},
      {"NaN", R"({"1.js": {"a": NaN}})", false},
      {"single quotes", R"({'1.js': {}})", false},
      {"a lone high surrogate", R"({"1.js": {"s": "\ud800x"}})", false},
      {"a high surrogate before a plain escape", R"({"1.js": {"s": "\ud800\u0041"}})", false},
      {"a missing value", R"({"1.js": {"a": }})", false},
      {"a missing colon", R"({"1.js" {}})", false},
      {"an unclosed object", R"({"1.js": {"a": 1})", false},
      {"an unterminated string", R"({"1.js": "abc})", false},
      {"a misspelt literal", R"({"1.js": tru})", false},
      {"an array root", R"([{"1.js": {}}])", false},
      {"a number root", "5", false},
      {"a string root", R"("1.js")", false},
      {"only blanks", "  \n ", false},
      {"nothing", "", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh document for each row, so indexed() speaks of this text alone.
    DataDocument document;
    expectSameAsJsoncpp(r.text, document);
    // Both paths have to give equal values, so the comparison above cannot tell which one was
    // taken; this can. It also expects false for texts that failed to load.
    EXPECT_EQ(document.indexed(), r.quick);
  }
}

TEST(DataDocument, ABrokenDocumentLogsTheReadersReportUnderTheFilesName) {
  const std::string text = R"({"1.js": {"sn": 1, "a": }})";
  const Reference expected = parseWithJsoncpp(text);
  ASSERT_EQ(expected.verdict, DataDocument::Loaded::notJson);
  // Brings jsoncpp's report of several lines into the form of a single log line: newlines become
  // spaces and trailing spaces go, so "a\nb\n" ends up as "a b".
  std::string report = expected.errors;
  for (char& c : report)
    if (c == '\n') c = ' ';
  while (!report.empty() && report.back() == ' ') report.pop_back();
  // Has to exist before the load, or the messages logged during it would be missed.
  LogCapture log;
  EXPECT_EQ(TemplateMgr::loadFromText(text), nullptr);
  EXPECT_TRUE(log.hasText("JSON text: not valid JSON: " + report));
  EXPECT_TRUE(log.hasText("Assert failed: read fail, or decode fail"));
}
