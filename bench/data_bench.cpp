// Start-up cost of the design data: decoding a 1 MiB encoded data document
// and parsing it, the same for the game's real data.dat, and encoding as the
// packer does.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CpuTime.h"
#include "common/CryptMgr.h"

namespace {

constexpr size_t kDocumentBytes = 1 << 20;

// Records shaped like the game's: integers, reals, numeric strings, armature
// paths and small nested lists, until the document reaches `bytes`.
std::string makeDocument(size_t bytes) {
  Json::Value doc(Json::objectValue);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  size_t size = 0;
  for (int sn = 1; size < bytes; ++sn) {
    Json::Value r(Json::objectValue);
    r["sn"] = sn;
    r["ShowName"] = "record " + std::to_string(sn);
    r["Armature"] = "armature/enemy_" + std::to_string(sn % 40) + ".ExportJson";
    r["HP"] = 100 + sn % 900;
    r["Speed"] = 1.5 + (sn % 7) * 0.25;
    r["CoolDown"] = std::to_string(500 + sn % 3000);
    r["IsBoss"] = sn % 10 == 0 ? 1 : 2;
    Json::Value levels(Json::arrayValue);
    for (int l = 1; l <= 5; ++l) {
      Json::Value level(Json::objectValue);
      level["Level"] = l;
      level["Cost"] = l * 250;
      level["Damage"] = 10.0 * l + 0.5;
      levels.append(level);
    }
    r["LevelUp"] = levels;
    size += Json::writeString(writer, r).size() + 12;
    doc[std::to_string(sn) + ".js"] = r;
  }
  return Json::writeString(writer, doc);
}

const std::string& plainDocument() {
  static const std::string doc = makeDocument(kDocumentBytes);
  return doc;
}

const std::string& encodedDocument() {
  static const std::string enc = CryptMgr::getInstance()->encode(plainDocument());
  return enc;
}

void BM_DecodeAndParse(benchmark::State& state) {
  const std::string& encoded = encodedDocument();
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  for (auto _ : state) {
    const std::string text = CryptMgr::getInstance()->decode(encoded);
    Json::Value doc;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMillisecond);

// The game's own data.dat, as the registry reads it at start-up: bytes are
// the decoded JSON's, so the rate compares with a parser's.
void BM_DecodeAndParseRealData(benchmark::State& state) {
  std::ifstream in(std::string(WF_BENCH_RES_DIR) + "/data/data.dat", std::ios::binary);
  const std::string encoded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t jsonBytes = CryptMgr::getInstance()->decode(encoded).size();
  if (encoded.empty() || jsonBytes == 0) {
    state.SkipWithError("no data.dat in the resource root: build the game first");
    return;
  }
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  double decodeSeconds = 0, parseSeconds = 0;
  for (auto _ : state) {
    double start = threadCpuSeconds();
    const std::string text = CryptMgr::getInstance()->decode(encoded);
    decodeSeconds += threadCpuSeconds() - start;
    start = threadCpuSeconds();
    Json::Value doc;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) state.SkipWithError("parse failed");
    parseSeconds += threadCpuSeconds() - start;
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jsonBytes));
  const double runs = static_cast<double>(state.iterations());
  state.counters["json_bytes"] = static_cast<double>(jsonBytes);
  state.counters["decode_ms"] = decodeSeconds / runs * 1e3;
  state.counters["parse_ms"] = parseSeconds / runs * 1e3;
  state.counters["parse_share"] = decodeSeconds + parseSeconds > 0 ? parseSeconds / (decodeSeconds + parseSeconds) : 0;
}
BENCHMARK(BM_DecodeAndParseRealData)->Unit(benchmark::kMillisecond);

// The codec alone, to tell its share of the start-up cost from the parser's.
void BM_Decode(benchmark::State& state) {
  const std::string& encoded = encodedDocument();
  for (auto _ : state) benchmark::DoNotOptimize(CryptMgr::getInstance()->decode(encoded));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  const std::string& plain = plainDocument();
  for (auto _ : state) benchmark::DoNotOptimize(CryptMgr::getInstance()->encode(plain));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

}  // namespace
