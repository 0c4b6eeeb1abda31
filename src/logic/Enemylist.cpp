/*
 * Fills enemys_ with initialised enemies that wait off screen, each carrying its birth time.
 * init() draws the random crowd minute by minute, then inserts the record's fixed enemies by birth
 * time; addEnemys() later appends waves at the end. Both build through createEnemy(), whose result
 * carries a reference that the caller releases once the list holds the enemy. The armature file
 * methods work from the records alone and need no enemy to be created first.
 */
#include "logic/Enemylist.h"

#include <algorithm>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "logic/ArmatureFiles.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/Enemy.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/UI/Game.h"
#include "template/TemplateEnemy.h"

namespace {
constexpr const char* kTag = "Enemylist";
const engine::Vec2 kWaitingPlace(-500, -500);
constexpr float kWaveStepMs = 500.0f;
}  // namespace

Enemy* Enemylist::createEnemy(int enemySN, float birthTime) {
  TemplateMgr* mgr = TemplateMgr::getInstance();
  Enemy* enemy = mgr ? mgr->get<Enemy>(enemySN) : nullptr;
  // A null result is an ordinary case for the callers: they leave that enemy out and go on.
  if (!enemy) return nullptr;
  if (!enemy->init()) {
    WF_LOG_ERROR(kTag, "enemy %d does not initialise; left out", enemySN);
    enemy->release();
    return nullptr;
  }
  enemy->initArmature();
  enemy->setPosition(kWaitingPlace);
  enemy->setCreateTime(birthTime);
  return enemy;
}

void Enemylist::giveBuff(Enemy* enemy) const {
  const std::vector<int> buffs = Game::getInstance()->getEnemyBuffs();
  // The roll is used directly as an index, so the list of buffs must not be empty.
  const int sn = buffs[static_cast<std::size_t>(engine::Random::roll(static_cast<long>(buffs.size())))];
  BUFF* buff = buildRecord<BUFF>(sn);
  buff->init();
  enemy->setBuffItem(buff);
  // The enemy holds its own reference by now, so the one from building can go.
  buff->release();
}

bool Enemylist::init(int timespan) {
  if (battleLayer_ && battleLayer_->getBattleScene())
    buffProbability_ = battleLayer_->getBattleScene()->buffEnemyProbability;
  // 150000 ms become 2.5 minutes.
  const float minutes = static_cast<float>(static_cast<double>(timespan) / 60.0 / 1000.0);
  const int perMinute = randomEnemyNumber;
  // The clamp matters because a negative count would turn into a huge unsigned size.
  enemys_.reserve(static_cast<std::size_t>(std::max(0, static_cast<int>(minutes * static_cast<float>(perMinute)))) +
                  enemyKind.size());

  const bool crowd = perMinute > 0 && minutes > 0;
  if (crowd && randomEnemy.empty())
    WF_LOG_WARN(kTag, "enemy list %d: %d random enemies a minute but no \"RandomEnemy\" to draw from; none spawned",
                sn, perMinute);
  if (crowd && !randomEnemy.empty()) {
    // Seeded once: reseeding per minute would repeat the first minute's crowd.
    engine::Random::seed(static_cast<long>(engine::Clock::wallSeconds()));
    const auto pick = [this]() {
      return randomEnemy[static_cast<std::size_t>(engine::Random::roll(static_cast<long>(randomEnemy.size())))];
    };
    // For 2.5 minutes, k runs over 0, 1 and 2: two whole minutes and a rest of 0.5.
    for (int k = 0; static_cast<float>(k) < minutes; ++k) {
      const float rest = minutes - static_cast<float>(k);
      std::vector<long> births;
      // A rest of exactly 1 does not count as whole, so the last stretch always takes the other
      // branch.
      const bool wholeMinute = rest - 1.0f > 0.0f;
      if (wholeMinute) {
        // Births are drawn in hundredths of a second and multiplied by 10 into milliseconds. For k
        // = 1 they fall between 60000 and 120000.
        for (int n = 0; n < perMinute; ++n) births.push_back((engine::Random::roll(6001) + 6000L * k) * 10);
      } else {
        const long end = static_cast<long>(minutes * 60.0f * 100.0f);
        // At 2.5 minutes, end is 15000, so for k = 2 births lie between 120000 and 150000 ms. Five
        // enemies a minute over half a minute give three, since the count rounds up.
        for (int n = 0; static_cast<float>(n) < rest * static_cast<float>(perMinute); ++n)
          births.push_back((engine::Random::roll(end - 6000L * k + 1) + 6000L * k) * 10);
      }
      // Sorting within the minute is enough to order the whole crowd, as successive minutes meet
      // only at their edges.
      std::sort(births.begin(), births.end());
      for (long birth : births) {
        Enemy* enemy = createEnemy(pick(), static_cast<float>(birth));
        if (!enemy) continue;
        // Only whole minutes hand out buffs, so the last stretch has none. A chance of 20 passes
        // for rolls 0 to 19.
        if (wholeMinute && engine::Random::roll(100) < buffProbability_) giveBuff(enemy);
        enemys_.pushBack(enemy);
        enemy->release();
      }
    }
  }

  for (const TEnemyKind& kind : enemyKind) {
    Enemy* enemy = createEnemy(kind.arm, static_cast<float>(kind.birthTime));
    if (!enemy) continue;
    // Finds the first enemy not born earlier, so a fixed enemy goes ahead of those with the same
    // birth time.
    std::size_t at = 0;
    while (at < enemys_.size() && enemys_.at(at)->getCreateTime() < enemy->getCreateTime()) ++at;
    enemys_.insert(at, enemy);
    enemy->release();
  }
  return true;
}

void Enemylist::addEnemys(float playTime, int count, int excludedSN) {
  // Collects each kind once, so a kind listed several times in the record is no likelier to be
  // drawn.
  std::vector<int> kinds;
  for (const TEnemyKind& kind : enemyKind)
    if (kind.arm != excludedSN && std::find(kinds.begin(), kinds.end(), kind.arm) == kinds.end())
      kinds.push_back(kind.arm);
  // With no kind left after the exclusion there is nothing to draw from, and the index below would
  // have no valid value.
  if (kinds.empty()) return;
  float birth = playTime;
  for (int i = 0; i < count; ++i) {
    const int kindSN = kinds[static_cast<std::size_t>(engine::Random::roll(static_cast<long>(kinds.size())))];
    if (Enemy* enemy = createEnemy(kindSN, birth)) {
      enemys_.pushBack(enemy);
      enemy->release();
    }
    // Advances even when a creation failed, leaving a gap in the wave. From 10000, three enemies
    // are due at 10000, 10500 and 11000.
    birth += kWaveStepMs;
  }
}

std::vector<std::string> Enemylist::enemyArmatureFiles(int enemySN) {
  const std::unique_ptr<TemplateEnemy> record(buildRecord<TemplateEnemy>(enemySN));
  std::vector<std::string> files = record->getArmatureFiles();
  // A skill number of 0 means that there are no skill files to add.
  if (record->commonKill != 0) appendArmatureFiles(files, skillArmatureFiles(record->commonKill));
  return files;
}

std::vector<std::string> Enemylist::getAllArmatureFilename() const {
  std::vector<std::string> files;
  for (int enemySN : randomEnemy) appendArmatureFiles(files, enemyArmatureFiles(enemySN));
  for (const TEnemyKind& kind : enemyKind) appendArmatureFiles(files, enemyArmatureFiles(kind.arm));
  return files;
}
