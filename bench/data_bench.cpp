// Start-up cost of the design data: decoding a 1 MiB encoded data document
// and parsing it with jsoncpp, the registry's reader on the game's real
// data.dat beside the former whole-document parse, and encoding as the
// packer does.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CpuTime.h"
#include "common/CryptMgr.h"
#include "template/DataDocument.h"
#include "template/TemplateMgr.h"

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

const std::string& realEncoded() {
  static const std::string encoded = [] {
    std::ifstream in(std::string(WF_BENCH_RES_DIR) + "/data/data.dat", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  return encoded;
}

double milliseconds(double seconds, benchmark::IterationCount runs) { return seconds / static_cast<double>(runs) * 1e3; }

// The game's own data.dat, both readers in the same run, rates in decoded
// JSON bytes: the registry's reader (decode, the clean-text check, the quick
// pass; records parse when first read) beside the former one (decode, the
// check, jsoncpp parsing the whole document). "per_record_us" is a record's
// first read (jsoncpp parsing its member); "all_records_ms" adds reading
// every record once after the registry's load: what a process that read
// them all would pay.
void BM_DecodeAndParseRealData(benchmark::State& state) {
  const std::string& encoded = realEncoded();
  const std::string plain = CryptMgr::getInstance()->decode(encoded);
  if (encoded.empty() || plain.empty()) {
    state.SkipWithError("no data.dat in the resource root: build the game first");
    return;
  }
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::vector<std::string> names;
  {
    DataDocument probe;
    std::string errors;
    if (probe.load(plain, errors) != DataDocument::Loaded::ok || !probe.indexed()) {
      state.SkipWithError("the quick pass does not index data.dat");
      return;
    }
    Json::Value doc;
    reader->parse(plain.data(), plain.data() + plain.size(), &doc, &errors);
    names = doc.getMemberNames();
  }
  double decodeSeconds = 0, checkSeconds = 0, indexSeconds = 0, recordsSeconds = 0;
  double formerDecodeSeconds = 0, formerParseSeconds = 0;
  for (auto _ : state) {
    // The registry's reader.
    double start = threadCpuSeconds();
    std::string text = CryptMgr::getInstance()->decode(encoded);
    double now = threadCpuSeconds();
    decodeSeconds += now - start;
    start = now;
    const bool clean = DataDocument::isCleanText(text);
    now = threadCpuSeconds();
    checkSeconds += now - start;
    start = now;
    {
      DataDocument document;
      std::string errors;
      if (!clean || document.load(std::move(text), errors) != DataDocument::Loaded::ok) state.SkipWithError("load failed");
      now = threadCpuSeconds();
      indexSeconds += now - start;
      start = now;
      for (const std::string& name : names) benchmark::DoNotOptimize(document.find(name));
      recordsSeconds += threadCpuSeconds() - start;
    }
    // The former reader.
    start = threadCpuSeconds();
    const std::string formerText = CryptMgr::getInstance()->decode(encoded);
    const bool formerClean = DataDocument::isCleanText(formerText);
    now = threadCpuSeconds();
    formerDecodeSeconds += now - start;
    start = now;
    Json::Value doc;
    std::string errors;
    if (!formerClean || !reader->parse(formerText.data(), formerText.data() + formerText.size(), &doc, &errors))
      state.SkipWithError("parse failed");
    formerParseSeconds += threadCpuSeconds() - start;
    benchmark::DoNotOptimize(doc);
  }
  const auto runs = state.iterations();
  const double bytes = static_cast<double>(plain.size());
  const double loadSeconds = decodeSeconds + checkSeconds + indexSeconds;
  const double formerSeconds = formerDecodeSeconds + formerParseSeconds;
  state.counters["json_bytes"] = bytes;
  state.counters["decode_ms"] = milliseconds(decodeSeconds, runs);
  state.counters["check_ms"] = milliseconds(checkSeconds, runs);
  state.counters["index_ms"] = milliseconds(indexSeconds, runs);
  state.counters["load_MBps"] = bytes * static_cast<double>(runs) / loadSeconds / 1e6;
  state.counters["per_record_us"] = recordsSeconds / static_cast<double>(runs) / static_cast<double>(names.size()) * 1e6;
  state.counters["all_records_ms"] = milliseconds(loadSeconds + recordsSeconds, runs);
  state.counters["all_records_MBps"] = bytes * static_cast<double>(runs) / (loadSeconds + recordsSeconds) / 1e6;
  state.counters["former_parse_ms"] = milliseconds(formerParseSeconds, runs);
  state.counters["former_MBps"] = bytes * static_cast<double>(runs) / formerSeconds / 1e6;
  state.counters["speedup"] = formerSeconds / loadSeconds;
}
BENCHMARK(BM_DecodeAndParseRealData)->Unit(benchmark::kMillisecond);

// The registry's own load of the real data.dat, end to end; rate in JSON bytes.
void BM_RegistryLoadRealData(benchmark::State& state) {
  const std::string& encoded = realEncoded();
  const std::size_t jsonBytes = CryptMgr::getInstance()->decode(encoded).size();
  if (jsonBytes == 0) {
    state.SkipWithError("no data.dat in the resource root: build the game first");
    return;
  }
  for (auto _ : state)
    if (!TemplateMgr::loadFromEncodedText(encoded)) state.SkipWithError("load failed");
  TemplateMgr::release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jsonBytes));
}
BENCHMARK(BM_RegistryLoadRealData)->Unit(benchmark::kMillisecond);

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
