// The quick structural pass (RapidJSON's SAX reader, which builds nothing)
// and the members parsed on demand by jsoncpp, the reader the records have
// always been read with.
#include "template/DataDocument.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "TemplateMgr";
// Deeper nesting is left to jsoncpp, whose own stack limit then decides.
constexpr int kMaxQuickDepth = 256;

// The text read in place. Unlike RapidJSON's own in-place stream it is not
// copied locally while a string or number is read, so the position the
// handler asks for is always current.
struct InPlaceStream : rapidjson::InsituStringStream {
  using rapidjson::InsituStringStream::InsituStringStream;
};

// Notes where each top-level member's value lies. Refuses (so jsoncpp parses
// the text whole) a root that is not an object and nesting past the limit;
// the refusal comes before the reader goes a level deeper, which also bounds
// its recursion. Only plain JSON gets through the reader's default flags,
// and plain JSON is what jsoncpp reads alike.
class MemberIndexer : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MemberIndexer> {
 public:
  MemberIndexer(InPlaceStream& stream, const std::string& text,
                std::unordered_map<std::string, DataDocument::Span>& spans)
      : stream_(stream), text_(text), spans_(spans) {}

  // Every scalar; a member's value ends once it is taken.
  bool Default() {
    if (depth_ == 0) return false;
    if (depth_ == 1) note(stream_.Tell());
    return true;
  }
  bool Key(const char* name, rapidjson::SizeType length, bool) {
    if (depth_ == 1) {
      key_.assign(name, length);
      keyEnd_ = stream_.Tell();
    }
    return true;
  }
  bool StartObject() { return ++depth_ <= kMaxQuickDepth; }
  bool StartArray() { return depth_ > 0 && ++depth_ <= kMaxQuickDepth; }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  // The reader reports an object's or array's end once it has taken the
  // closing bracket.
  bool close() {
    if (--depth_ == 1) note(stream_.Tell());
    return true;
  }
  // Between a name and its value lie only blanks and the colon. A name that
  // occurs twice keeps its last value, as jsoncpp does.
  void note(std::size_t end) {
    std::size_t begin = keyEnd_;
    while (begin < end && text_[begin] != ':') ++begin;
    spans_[key_] = DataDocument::Span{begin + 1, end};
  }

  InPlaceStream& stream_;
  const std::string& text_;
  std::unordered_map<std::string, DataDocument::Span>& spans_;
  int depth_ = 0;
  std::string key_;
  std::size_t keyEnd_ = 0;
};

}  // namespace

bool DataDocument::isCleanText(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    // Eight plain printable ASCII bytes at a time: none has the top bit set
    // or lies below 0x20.
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
      if (((word | (word - 0x20 * kOnes)) & 0x80 * kOnes) == 0) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || c >= 0xF5 || i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

DataDocument::DataDocument() {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  reader_.reset(builder.newCharReader());
}

DataDocument::~DataDocument() = default;

DataDocument::Loaded DataDocument::load(std::string text, std::string& errors) {
  text_ = std::move(text);
  indexed_ = false;
  spans_.clear();
  values_.clear();
  whole_ = Json::Value();
  errors.clear();
  // The quick reader takes a zero byte for the end of the text.
  if (std::memchr(text_.data(), '\0', text_.size()) == nullptr) {
    // Read in place in a scratch copy, which spares the reader copying every
    // string it meets; its positions are those of the text.
    std::string scratch = text_;
    InPlaceStream stream(scratch.data());
    MemberIndexer indexer(stream, text_, spans_);
    rapidjson::Reader quick;
    // Default flags: no comments, no trailing commas, no NaN.
    if (quick.Parse<rapidjson::kParseInsituFlag>(stream, indexer)) {
      indexed_ = true;
      return Loaded::ok;
    }
    spans_.clear();
  }
  return parseWhole(errors);
}

DataDocument::Loaded DataDocument::parseWhole(std::string& errors) {
  bool parsed = false;
  try {
    parsed = reader_->parse(text_.data(), text_.data() + text_.size(), &whole_, &errors);
  } catch (const Json::Exception& e) {  // nesting beyond the reader's stack limit
    errors = e.what();
  }
  // Every member now lives in whole_.
  std::string().swap(text_);
  if (!parsed) return Loaded::notJson;
  return whole_.isObject() ? Loaded::ok : Loaded::notObject;
}

const Json::Value* DataDocument::find(const std::string& name) const {
  if (!indexed_) return whole_.isObject() ? whole_.find(name.data(), name.data() + name.size()) : nullptr;
  if (const auto parsed = values_.find(name); parsed != values_.end()) return &parsed->second;
  const auto span = spans_.find(name);
  if (span == spans_.end()) return nullptr;
  return &parseMember(name, span->second);
}

const Json::Value& DataDocument::parseMember(const std::string& name, const Span& span) const {
  Json::Value& value = values_[name];
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader_->parse(text_.data() + span.begin, text_.data() + span.end, &value, &errors);
  } catch (const Json::Exception& e) {
    errors = e.what();
  }
  // The quick pass let through only what jsoncpp reads, so this is a fault
  // of ours; the record then reads as absent.
  if (!parsed) {
    for (char& c : errors)
      if (c == '\n') c = ' ';
    WF_LOG_ERROR(kTag, "data/data.dat: member \"%s\" cannot be parsed: %s", name.c_str(), errors.c_str());
    value = Json::Value();
  }
  return value;
}
