// Fuzzing the decoded profile through the real load path: mutated profiles
// (the plain text, then encoded as a save is, and the stored text itself)
// go through Player::init with the shipped data, then a save and a reload.
// The profile needs the whole game, which the libFuzzer tree does not build,
// so this runs here under the sanitizers: random mutations, no coverage
// guidance. WF_PROFILE_FUZZ_SECONDS sets the time (tools/fuzz-long uses it);
// WF_PROFILE_FUZZ_SEED replays the run a failure names.
#include <gtest/gtest.h>
#include <unistd.h>
#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long pick(long n) { return engine::Random::roll(n); }

// Values a tampered save likes to hold.
const char* const kHostile[] = {"-1", "0", "2147483647", "-2147483648", "9223372036854775807",
                                "-9223372036854775807", "1e308", "\"x\"", "[]", "{}", "null", "true",
                                "[{\"SN\": 0}]", "[{\"SN\": 40001, \"Level\": -5}]", "[[[[[[]]]]]]"};

// One random change of `text`: a byte flipped, dropped, doubled, a number or
// a value replaced by a hostile one, or a cut.
std::string mutate(std::string text) {
  if (text.empty()) return "{}";
  const auto at = static_cast<std::size_t>(pick(static_cast<long>(text.size())));
  switch (pick(6)) {
    case 0:
      text[at] = static_cast<char>(text[at] ^ (1 << pick(8)));
      break;
    case 1:
      text.erase(at, 1 + static_cast<std::size_t>(pick(8)));
      break;
    case 2:
      text.insert(at, text.substr(at, 1 + static_cast<std::size_t>(pick(16))));
      break;
    case 3: {
      // The value after a colon.
      const auto colon = text.find(':', at);
      if (colon == std::string::npos) break;
      const auto end = text.find_first_of(",}\n", colon);
      text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                   kHostile[pick(static_cast<long>(std::size(kHostile)))]);
      break;
    }
    case 4:
      text.resize(at);
      break;
    default:
      text.insert(at, kHostile[pick(static_cast<long>(std::size(kHostile)))]);
      break;
  }
  return text;
}

}  // namespace

TEST(ProfileFuzz, MutatedProfilesLoadSaveAndLoadAgain) {
  const char* wanted = std::getenv("WF_PROFILE_FUZZ_SECONDS");
  const double seconds = wanted ? std::atof(wanted) : 5.0;
  // Memory-backed where there is one: every save is synced to disk.
  const fs::path dir = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") / ("wf-profile-fuzz-" + std::to_string(::getpid()))
                                                     : makeTempDir("wf-profile-fuzz");
  ASSERT_FALSE(dir.empty());
  engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
  const std::string oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
  engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
  engine::Clock::setFixed(1'800'000'000);
  ASSERT_NE(TemplateMgr::getInstance(), nullptr);
  const std::string seed = readFile(fs::path(WF_TEST_RES_DIR) / "config.json");
  ASSERT_FALSE(seed.empty());
  // A new seed each run, named on failure; WF_PROFILE_FUZZ_SEED replays one.
  const char* seedWanted = std::getenv("WF_PROFILE_FUZZ_SEED");
  const long runSeed = seedWanted ? std::atol(seedWanted)
                                  : static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffff);
  engine::Random::seed(runSeed);
  SCOPED_TRACE("WF_PROFILE_FUZZ_SEED=" + std::to_string(runSeed));

  std::vector<std::string> pool = {seed};
  Player::getInstance();
  long runs = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::string plain = pool[static_cast<std::size_t>(pick(static_cast<long>(pool.size())))];
    for (long n = 1 + pick(4); n > 0; --n) plain = mutate(plain);
    std::string stored = CryptMgr::getInstance()->encode(plain);
    if (pick(4) == 0) stored = mutate(stored);  // the damaged-save path
    const fs::path settings = dir / "settings.json";
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::UserDefault::getInstance()->setFilePath(settings.string());
    engine::UserDefault::getInstance()->setStringForKey("userData", stored);

    Player::release();
    Player* player = Player::getInstance();
    player->init();
    ASSERT_GE(player->getMoney(), 0) << plain;
    ASSERT_GE(player->getMaxWeaponCount(), 1) << plain;
    ASSERT_LE(player->getMaxWeaponCount(), 3) << plain;
    player->moneyChange(1);
    if (Hero* battle = player->createNewEquippedHero()) battle->release();
    // What was saved loads again as the same profile.
    const Json::Value saved = player->toJson();
    Player::release();
    player = Player::getInstance();
    player->init();
    ASSERT_EQ(player->toJson(), saved) << plain;
    engine::drainCurrentPool();
    if (pool.size() < 64 && pick(8) == 0) pool.push_back(plain);
    ++runs;
  }
  std::printf("profile fuzz: %ld runs in %.0f s, 0 findings\n", runs, seconds);
  Player::release();
  Game::gameRelease();
  TemplateMgr::release();
  engine::UserDefault::destroyInstance();
  engine::Clock::useSystem();
  engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
  engine::log::setSink(nullptr);
  fs::remove_all(dir);
  Player::getInstance();
}
