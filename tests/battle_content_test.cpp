// The battle's content against the built resource root: every armature the
// design data names (enemies, projectiles, hit, muzzle, charge, area and buff
// effects) registers with all its pictures; enemies have the movements the
// battle plays and loop or play once as it relies on; every stage can be
// placed and ended — its fliers have room to be born, its end enemy is a
// boss — and its folder holds the parallax pictures at sizes that cover a
// wide screen.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "support/ContentData.h"

using namespace engine;

namespace {

// The battle's window is 640 points high; a flier is born at least 350 up.
constexpr float kWindowHeight = 640;
constexpr float kFlierFloor = 349;
// The widest screen the game supports shows this much of a stage at once.
constexpr float kWideScreenWidth = 1138;


std::map<int, Json::Value> bySerial(const std::string& file) {
  std::map<int, Json::Value> out;
  for (const Json::Value& r : readContentData(file)) out[r["sn"].asInt()] = r;
  return out;
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class BattleContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    savedRoot_ = new std::string(FileUtils::getInstance()->getResourceRoot());
    FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    renderer_ = Renderer::createOffscreen(960, 640).release();
    ArmatureDataManager::getInstance()->purge();
  }
  static void TearDownTestSuite() {
    ArmatureDataManager::getInstance()->purge();
    delete renderer_;
    renderer_ = nullptr;
    FileUtils::getInstance()->setResourceRoot(*savedRoot_);
    delete savedRoot_;
  }

  // Registers "armature/<path>.ExportJson" once; the armature inside is
  // named after the part of the path after its first "/".
  static RefPtr<Armature> load(const std::string& path) {
    const std::string file = "armature/" + path + ".ExportJson";
    if (!loaded_.count(file)) loaded_[file] = ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    if (!loaded_[file]) return {};
    AutoreleasePool pool;
    return RefPtr<Armature>(Armature::create(nameOf(path)));
  }

  static inline Renderer* renderer_ = nullptr;
  static inline std::string* savedRoot_ = nullptr;
  static inline std::map<std::string, bool> loaded_;
};

TEST_F(BattleContent, EveryArmatureTheDataNamesLoadsWithItsPictures) {
  std::set<std::string> names;
  for (const auto& [sn, s] : bySerial("skills.json")) {
    for (const Json::Value* v : {&s["HitLightEffect"], &s["ChildObject"]["Model"], &s["Charge"]["Effect"],
                                 &s["Range"]["Effect"]})
      if (v->isString() && !v->asString().empty()) names.insert(v->asString());
  }
  for (const auto& [sn, w] : bySerial("weapons.json")) names.insert(w["CastEffect"].asString());
  for (const auto& [sn, b] : bySerial("buffs.json"))
    if (b["ContinueLightEffect"].isString()) names.insert(b["ContinueLightEffect"].asString());
  for (const auto& [sn, e] : bySerial("enemies.json")) names.insert(e["Model"].asString());
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name.find("particle") != std::string::npos) {
      // Area effects naming a particle file play it as a particle system.
      EXPECT_TRUE(FileUtils::getInstance()->isFileExist(name));
      continue;
    }
    RefPtr<Armature> a = load(name);
    ASSERT_TRUE(a) << "no armature " << nameOf(name);
    auto data = ArmatureDataManager::getInstance()->getArmatureData(nameOf(name));
    ASSERT_TRUE(data);
    for (const BoneData& bone : data->bones)
      for (const DisplayData& d : bone.displays) {
        if (!d.frameName.empty()) {
          EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame(d.frameName), nullptr) << d.frameName;
        }
      }
    EXPECT_FALSE(a->getAnimation().getMovementNames().empty());
  }
}

TEST_F(BattleContent, EnemiesMoveAsTheBattleExpects) {
  struct Case {
    const char* movement;
    bool loop;
  };
  // "attack" ends in standing again and a death movement ends in the fade,
  // so neither may loop.
  const Case cases[] = {{"stand", true}, {"walk", true}, {"attack", false}, {"hit", false}, {"dead", false},
                        {"dead_physics", false}};
  std::set<std::string> ais;
  for (const auto& [sn, e] : bySerial("enemies.json")) {
    SCOPED_TRACE(e["ShowName"].asString());
    ais.insert(e["AIScript"].asString());
    RefPtr<Armature> a = load(e["Model"].asString());
    ASSERT_TRUE(a);
    auto anim = ArmatureDataManager::getInstance()->getAnimationData(nameOf(e["Model"].asString()));
    ASSERT_TRUE(anim);
    for (const Case& c : cases) {
      const MovementData* m = nullptr;
      for (const MovementData& mv : anim->movements)
        if (mv.name == c.movement) m = &mv;
      ASSERT_NE(m, nullptr) << c.movement;
      EXPECT_EQ(m->loop, c.loop) << c.movement;
    }
    // A walker must stand on the ground band and a flier must fit under the
    // top of the window above the 350-point floor of its birth range.
    a->setScale(e["ModelScale"].asFloat());
    const float height = a->getBoundingBox().size.height;
    EXPECT_GT(height, 20.0f) << "too small to see";
    if (e["IsFly"].asInt() == 1) {
      EXPECT_GT(kWindowHeight - height, kFlierFloor) << "a flier " << height << " high has no birth range";
    } else {
      EXPECT_LT(height + 170, kWindowHeight) << "a walker " << height << " high leaves the screen";
    }
  }
  // Every behaviour the enemy-AI factory makes has an enemy that uses it.
  EXPECT_EQ(ais, (std::set<std::string>{"EnemyAI_Air_Bomb", "EnemyAI_Air_Boss", "EnemyAI_Init", "EnemyAI_Land_Bomb",
                                        "EnemyAI_Land_Boss", "EnemyAI_Land_Combat", "EnemyAI_Land_LongRange"}));
}

TEST_F(BattleContent, EffectsPlayedOnceFinishAndRemoveThemselves) {
  std::set<std::string> once;
  for (const auto& [sn, s] : bySerial("skills.json"))
    if (s["HitLightEffect"].isString()) once.insert(s["HitLightEffect"].asString());
  for (const auto& [sn, w] : bySerial("weapons.json")) once.insert(w["CastEffect"].asString());
  for (const std::string& name : once) {
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    RefPtr<Armature> fx = load(name);
    ASSERT_TRUE(fx);
    RefPtr<Node> parent;
    {
      AutoreleasePool pool;
      parent = RefPtr<Node>(Node::create());
    }
    parent->addChild(fx.get());
    fx->setAutoRemoveOnFinish(true);
    fx->getAnimation().playWithIndex(0);
    for (float t = 0; t < 2.0f; t += 1.0f / 60) fx->update(1.0f / 60);
    EXPECT_EQ(fx->getParent(), nullptr) << "still playing after 2 s";
  }
}

TEST_F(BattleContent, EveryStageCanBePlacedAndEnded) {
  const auto enemies = bySerial("enemies.json");
  const auto lists = bySerial("enemylists.json");
  for (const auto& [sn, stage] : bySerial("scenes.json")) {
    SCOPED_TRACE("stage " + std::to_string(sn));
    ASSERT_TRUE(lists.count(stage["EnemyList"].asInt()));
    const Json::Value& list = lists.at(stage["EnemyList"].asInt());
    // The end enemy is a boss: it halts in range instead of walking past.
    const int end = stage["EndEnemy"].asInt();
    ASSERT_TRUE(enemies.count(end));
    const std::string ai = enemies.at(end)["AIScript"].asString();
    EXPECT_TRUE(ai == "EnemyAI_Land_Boss" || ai == "EnemyAI_Air_Boss") << ai;
    bool placed = false;
    for (const Json::Value& kind : list["EnemyKind"]) {
      placed |= kind["Arm"].asInt() == end;
      EXPECT_TRUE(enemies.count(kind["Arm"].asInt())) << kind["Arm"].asInt();
    }
    EXPECT_TRUE(placed) << "the list never places the end enemy " << end;
    if (list["RandomEnemyNumber"].asInt() > 0) {
      EXPECT_GT(list["RandomEnemy"].size(), 0u) << "random spawns from an empty list";
    }
    for (const Json::Value& e : list["RandomEnemy"]) EXPECT_TRUE(enemies.count(e.asInt())) << e.asInt();

    // The pictures: required ones there, each as high as the battle shows
    // it, wide enough to cover a wide screen.
    const std::string folder = stage["MapFile"].asString();
    const std::pair<const char*, float> pictures[] = {{"/back.png", 320}, {"/far0.png", 320}, {"/battle.png", 320},
                                                      {"/near.png", 160}};
    for (const auto& [file, height] : pictures) {
      Texture2D* t = TextureCache::getInstance()->addImage(folder + file);
      ASSERT_NE(t, nullptr) << folder << file;
      EXPECT_EQ(t->getContentSize().height, height) << folder << file;
      EXPECT_GE(t->getContentSize().width, kWideScreenWidth) << folder << file;
    }
  }
}

}  // namespace
