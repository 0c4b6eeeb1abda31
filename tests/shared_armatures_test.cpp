// Shared armatures: the nine files a battle loads first register from the built
// resource root, hold every bone and movement the game asks for (and every
// cast movement and weapon display the design data names), play once or loop
// as the game expects, and put the hero on the wagon facing the enemies.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "support/ContentData.h"

using namespace engine;

namespace {

// The battle's loading screen registers these, in this order.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"armature/moxing/mache.ExportJson", "mache"},     {"armature/moxing/zhujue.ExportJson", "zhujue"},
    {"armature/moxing/chilun.ExportJson", "chilun"},   {"armature/dankai.ExportJson", "dankai"},
    {"armature/guangqiu.ExportJson", "guangqiu"},       {"armature/maoqi.ExportJson", "maoqi"},
    {"armature/gongji_g.ExportJson", "gongji_g"},       {"armature/fangyu_g.ExportJson", "fangyu_g"},
    {"armature/jiaxue_g.ExportJson", "jiaxue_g"},
};

// The game's battle set-up of the carriage and the hero on it.
constexpr float kCarriageScale = 0.55f;
const Vec2 kCarriagePos{300, 185};
const Vec2 kHeroOnCarriage{20, 40};
constexpr float kFloorY = 110;
constexpr float kHitPointBarY = 170;  // on the carriage, the bar's centre


const MovementData* findMovement(const std::string& armature, const std::string& name) {
  auto anim = ArmatureDataManager::getInstance()->getAnimationData(armature);
  if (!anim) return nullptr;
  for (const MovementData& m : anim->movements)
    if (m.name == name) return &m;
  return nullptr;
}

class SharedArmatures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    savedRoot_ = new std::string(FileUtils::getInstance()->getResourceRoot());
    FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    // Sheets load into the current renderer's caches, so it comes first.
    renderer_ = Renderer::createOffscreen(960, 640).release();
    ArmatureDataManager::getInstance()->purge();
    for (const auto& [path, name] : kFiles) loaded_[path] = ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
  }
  static void TearDownTestSuite() {
    ArmatureDataManager::getInstance()->purge();
    delete renderer_;
    renderer_ = nullptr;
    FileUtils::getInstance()->setResourceRoot(*savedRoot_);
    delete savedRoot_;
    loaded_.clear();
  }

  static RefPtr<Armature> make(const std::string& name) {
    AutoreleasePool pool;
    return RefPtr<Armature>(Armature::create(name));
  }

  // The hero on the carriage as the battle builds them, under `root`.
  struct Rig {
    RefPtr<Node> root;
    RefPtr<Armature> carriage;
    RefPtr<Armature> hero;
  };
  static Rig battleRig(Vec2 at = kCarriagePos) {
    Rig r;
    {
      AutoreleasePool pool;
      r.root = RefPtr<Node>(Node::create());
    }
    r.carriage = make("mache");
    r.hero = make("zhujue");
    if (!r.carriage || !r.hero) return r;
    r.carriage->setScale(-kCarriageScale, kCarriageScale);
    r.carriage->setPosition(at);
    const float modelScale = readContentData("heroes.json")[0]["ModelScale"].asFloat();
    r.hero->setScale(modelScale);
    r.hero->setPosition(kHeroOnCarriage);
    r.carriage->addChild(r.hero.get(), 10);
    r.root->addChild(r.carriage.get());
    return r;
  }

  // The aim turn of the upper body, bone by bone, as the hero applies it.
  static void setCastRadian(Armature* hero, float a, int weaponHand) {
    const std::map<std::string, float> body = {{"crotch", 0.12f}, {"scarf1", 0.25f}, {"scarf2", 0.25f},
                                               {"belt", 0.25f},   {"body", 0.25f},   {"hat", 0.2f},
                                               {"hair", 0.2f},    {"head", 0.2f}};
    for (const auto& [bone, f] : body) hero->getBone(bone)->setRotationOffset(a * f);
    const float near = weaponHand == 0 ? 0.25f : weaponHand == 1 ? 0.6f : 0.0f;
    const float far = weaponHand == 0 || weaponHand == 1 ? 0.25f : 0.0f;
    for (const char* bone : {"arm1", "hand1"}) hero->getBone(bone)->setRotationOffset(a * far);
    for (const char* bone : {"arm2", "hand2"}) hero->getBone(bone)->setRotationOffset(a * near);
  }

  static void step(Armature* a, float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds; t += dt) a->update(dt);
  }

  static inline Renderer* renderer_ = nullptr;
  static inline std::string* savedRoot_ = nullptr;
  static inline std::map<std::string, bool> loaded_;
};

TEST_F(SharedArmatures, EveryFileRegistersItsArmatureWithEveryPictureLoaded) {
  for (const auto& [path, name] : kFiles) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(loaded_[path]) << "build the wf_resources and wf_assets targets first";
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureNamesInFile(path), std::vector<std::string>{name});
    auto data = ArmatureDataManager::getInstance()->getArmatureData(name);
    ASSERT_TRUE(data);
    // Every display's frame came with the generated sheet, picture and all.
    for (const BoneData& bone : data->bones)
      for (const DisplayData& d : bone.displays) {
        if (d.frameName.empty()) continue;
        SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(d.frameName);
        ASSERT_NE(frame, nullptr) << d.frameName;
        EXPECT_NE(frame->getTexture(), nullptr) << d.frameName;
      }
    EXPECT_TRUE(make(name)) << name;
  }
}

TEST_F(SharedArmatures, BonesAndMovementsTheGameNames) {
  struct Case {
    std::string armature;
    std::vector<std::string> bones;
    std::vector<std::string> movements;
  };
  const Case cases[] = {
      {"zhujue",
       {"crotch", "scarf1", "scarf2", "hat", "hair", "head", "belt", "body", "arm1", "hand1", "arm2", "hand2",
        "weapon", "firepos1", "firepos2"},
       {"walk", "victory", "dead", "smok", "superskill0", "superskill1", "superskill2", "superskill3",
        "superskill4"}},
      {"mache", {}, {"stand", "walk", "dead"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.armature);
    RefPtr<Armature> a = make(c.armature);
    ASSERT_TRUE(a);
    for (const std::string& b : c.bones) EXPECT_NE(a->getBone(b), nullptr) << b;
    for (const std::string& m : c.movements) EXPECT_TRUE(a->getAnimation().hasMovement(m)) << m;
  }
}

// Which movements loop decides what the game does when they end: an attack
// that completes returns to the aim pose, a looping "superskill0" would send
// the hero back to "walk" in the middle of the super skill, effects played
// once are removed when they complete, buff glows are looped.
TEST_F(SharedArmatures, MovementsLoopOrPlayOnceAsTheGameRelies) {
  struct Case {
    std::string armature, movement;
    bool loop;
  };
  const Case cases[] = {
      {"zhujue", "walk", true},         {"zhujue", "smok", true},          {"zhujue", "victory", false},
      {"zhujue", "dead", false},        {"zhujue", "superskill0", false},  {"zhujue", "superskill1", false},
      {"zhujue", "superskill4", false}, {"mache", "stand", true},          {"mache", "walk", true},
      {"mache", "dead", true},
  };
  for (const Case& c : cases) {
    const MovementData* m = findMovement(c.armature, c.movement);
    ASSERT_NE(m, nullptr) << c.armature << " " << c.movement;
    EXPECT_EQ(m->loop, c.loop) << c.armature << " " << c.movement;
  }
  // First movements, as the game plays them.
  const std::map<std::string, bool> first = {{"chilun", true},   {"dankai", false},  {"guangqiu", false},
                                             {"maoqi", false},   {"gongji_g", true}, {"fangyu_g", true},
                                             {"jiaxue_g", true}};
  for (const auto& [name, loop] : first) {
    SCOPED_TRACE(name);
    auto anim = ArmatureDataManager::getInstance()->getAnimationData(name);
    ASSERT_TRUE(anim && !anim->movements.empty());
    EXPECT_EQ(anim->movements[0].loop, loop);
    if (loop) continue;
    // Played once, an effect completes within a second or two and is gone.
    RefPtr<Node> parent;
    {
      AutoreleasePool pool;
      parent = RefPtr<Node>(Node::create());
    }
    RefPtr<Armature> fx = make(name);
    parent->addChild(fx.get());
    fx->setAutoRemoveOnFinish(true);
    fx->getAnimation().playWithIndex(0);
    step(fx.get(), 2.0f);
    EXPECT_EQ(fx->getParent(), nullptr);
  }
}

TEST_F(SharedArmatures, EveryWeaponOfTheDataHasItsCastMovementsAndDisplay) {
  std::map<int, Json::Value> skills;
  for (const Json::Value& s : readContentData("skills.json")) skills[s["sn"].asInt()] = s;
  RefPtr<Armature> hero = make("zhujue");
  ASSERT_TRUE(hero);
  const int displays = static_cast<int>(hero->getBone("weapon")->getBoneData().displays.size());
  const Json::Value weapons = readContentData("weapons.json");
  ASSERT_GT(weapons.size(), 0u);
  for (const Json::Value& w : weapons) {
    SCOPED_TRACE(w["ShowName"].asString());
    const int model = w["ModelIndex"].asInt();
    EXPECT_LT(model, displays);
    for (const Json::Value& level : w["WeaponLevelUp"]) {
      ASSERT_EQ(skills.count(level["Skill"].asInt()), 1u);
      const std::string action = skills[level["Skill"].asInt()]["CastAction"].asString();
      SCOPED_TRACE(action);
      // The hero tells the end of a shot from the end of an aim by these words.
      EXPECT_NE(action.find("attack"), std::string::npos);
      const MovementData* cast = findMovement("zhujue", action);
      const MovementData* pre = findMovement("zhujue", action + "_pre");
      ASSERT_NE(cast, nullptr);
      ASSERT_NE(pre, nullptr);
      EXPECT_FALSE(cast->loop) << "a shot completes, then the aim pose returns";
      EXPECT_TRUE(pre->loop);
    }
  }
  // The super skill's cast movement is the guard pose.
  const int bigSkill = readContentData("heroes.json")[0]["BigSkill"].asInt();
  EXPECT_TRUE(hero->getAnimation().hasMovement(skills[bigSkill]["CastAction"].asString()));
}

// The carriage is mirrored in battle and the hero with it: both must face
// the enemies on the right, the wheels must roll on the floor, the hero's
// head must stay below her hit-point bar, and aiming up must raise the muzzle.
TEST_F(SharedArmatures, TheHeroRidesTheWagonFacingTheEnemies) {
  Rig rig = battleRig();
  ASSERT_TRUE(rig.carriage && rig.hero);
  rig.carriage->getAnimation().play("walk");
  rig.hero->getAnimation().play("walk");
  step(rig.carriage.get(), 0.3f);
  step(rig.hero.get(), 0.3f);
  const Vec2 hip = rig.hero->getBone("crotch")->getWorldPosition();
  EXPECT_GT(rig.carriage->getBone("horse1_head")->getWorldPosition().x, hip.x + 60);
  EXPECT_LT(rig.carriage->getBone("wheel_rear")->getWorldPosition().x, hip.x);

  // She stands on the wagon bed (its top lies 15 above the wagon bone), her
  // hat below the hit-point bar the battle hangs on the carriage.
  const Rect box = rig.hero->getPoseBox();
  const Bone* origin = rig.hero->getBone("root");
  const float feet = origin->convertToWorldSpace({0, box.getMinY()}).y;
  const float top = origin->convertToWorldSpace({0, box.getMaxY()}).y;
  EXPECT_NEAR(feet, rig.carriage->getBone("body")->convertToWorldSpace({0, 15}).y, 4);
  const Vec2 bar = rig.carriage->convertToWorldSpace({0, kHitPointBarY});
  EXPECT_LT(top, bar.y - 10 * kCarriageScale + 2);
  EXPECT_GT(top, bar.y - 40) << "the bar stays close over her";
  EXPECT_NEAR(bar.x, hip.x, 30);
  // A buff's glow hangs at (0, content height + 60) of the fighter: over her hat.
  const Vec2 glow = rig.hero->convertToWorldSpace({0, rig.hero->getContentSize().height + 60});
  EXPECT_NEAR(glow.x, rig.hero->getBone("head")->getWorldPosition().x, 25);
  EXPECT_GT(glow.y, top);

  std::map<int, Json::Value> skills;
  for (const Json::Value& s : readContentData("skills.json")) skills[s["sn"].asInt()] = s;
  for (const Json::Value& w : readContentData("weapons.json")) {
    const std::string action = skills[w["WeaponLevelUp"][0]["Skill"].asInt()]["CastAction"].asString();
    const int hand = w["WeaponHand"].asInt();
    SCOPED_TRACE(action);
    const char* firepos = hand != 0 ? "firepos1" : "firepos2";
    rig.hero->getBone("weapon")->changeDisplayWithIndex(w["ModelIndex"].asInt(), true);
    rig.hero->getAnimation().play(action + "_pre", -1, -1, 1);
    setCastRadian(rig.hero.get(), 0, hand);
    step(rig.hero.get(), 0.5f);
    const Vec2 level = rig.hero->getBone(firepos)->getWorldPosition();
    setCastRadian(rig.hero.get(), 0.6f, hand);
    step(rig.hero.get(), 1.0f / 60);
    const Vec2 up = rig.hero->getBone(firepos)->getWorldPosition();
    setCastRadian(rig.hero.get(), 0, hand);
    EXPECT_GT(level.x, hip.x + 15) << "the muzzle is in front of her";
    EXPECT_GT(up.y, level.y + 4) << "aiming up raises the muzzle";
    EXPECT_GT(up.x, hip.x) << "and keeps it in front";
  }
}

TEST_F(SharedArmatures, DrawsTheHeroOnTheWagon) {
  // Three wagons at battle scale: on the move, halted with the hero aiming
  // up, wrecked; below, the hero's own poses at the loadout's scale / 2.
  const Color4B sky{200, 150, 120, 255};
  Rig moving = battleRig({170, 400}), aiming = battleRig({480, 400}), wrecked = battleRig({800, 400});
  ASSERT_TRUE(moving.hero && aiming.hero && wrecked.hero);
  moving.carriage->getAnimation().play("walk");
  moving.hero->getAnimation().play("walk");
  aiming.carriage->getAnimation().play("stand");
  aiming.hero->getBone("weapon")->changeDisplayWithIndex(0, true);
  aiming.hero->getAnimation().play("attack_rifle_pre");
  setCastRadian(aiming.hero.get(), 0.5f, 0);
  wrecked.carriage->getAnimation().play("dead");
  wrecked.hero->getAnimation().play("dead");
  RefPtr<Node> root;
  {
    AutoreleasePool pool;
    root = RefPtr<Node>(Node::create());
  }
  for (Rig* r : {&moving, &aiming, &wrecked}) {
    root->addChild(r->root.get());
    step(r->carriage.get(), 0.4f);
    step(r->hero.get(), 1.2f);
  }
  const std::vector<std::pair<std::string, int>> poses = {
      {"smok", 1}, {"victory", 0}, {"superskill1", 0}, {"attack_mortar_pre", 1}, {"attack_pistol_pre", 3},
      {"attack_lance_pre", 5}};
  std::vector<RefPtr<Armature>> lineup;
  for (size_t i = 0; i < poses.size(); ++i) {
    RefPtr<Armature> h = make("zhujue");
    h->getBone("weapon")->changeDisplayWithIndex(poses[i].second, true);
    h->getAnimation().play(poses[i].first);
    step(h.get(), poses[i].first == "smok" ? 0.7f : 1.0f);
    h->setScale(0.5f);
    h->setPosition(90 + 150 * static_cast<float>(i), 90);
    root->addChild(h.get());
    lineup.push_back(h);
  }
  std::vector<RefPtr<Armature>> effects;
  const char* names[] = {"chilun", "dankai", "guangqiu", "maoqi", "gongji_g", "fangyu_g", "jiaxue_g"};
  for (int i = 0; i < 7; ++i) {
    RefPtr<Armature> fx = make(names[i]);
    fx->getAnimation().playWithIndex(0);
    step(fx.get(), 0.25f);
    fx->setScale(0.7f);
    fx->setPosition(80 + 130 * static_cast<float>(i), 590);
    root->addChild(fx.get());
    effects.push_back(fx);
  }
  renderer_->beginFrame(sky);
  renderer_->drawScene(root.get());
  renderer_->endFrame();
  if (const char* shot = std::getenv("WF_ARMATURE_SHOT")) {
    EXPECT_TRUE(renderer_->saveScreenshot(shot));
  }

  // Something is drawn where the key parts are: the hero's torso, a wheel hub,
  // the near horse, round each effect's centre.
  const auto painted = [&](const Vec2& design) {
    const Vec2 px = renderer_->designToTarget(design);
    const Color4B c = renderer_->readPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    return c.r != sky.r || c.g != sky.g || c.b != sky.b;
  };
  for (Rig* r : {&moving, &aiming}) {
    EXPECT_TRUE(painted(r->hero->getBone("body")->convertToWorldSpace({0, 40})));
    EXPECT_TRUE(painted(r->carriage->getBone("wheel_rear")->getWorldPosition()));
    EXPECT_TRUE(painted(r->carriage->getBone("horse1_body")->getWorldPosition()));
  }
  for (const RefPtr<Armature>& fx : effects) {
    int hits = 0;
    for (float dx = -30; dx <= 30; dx += 6)
      for (float dy = -30; dy <= 30; dy += 6) hits += painted(fx->getPosition() + Vec2{dx, dy});
    EXPECT_GT(hits, 10) << fx->getArmatureName();
  }
  // The rolling wheel's tyre ends on the floor: 75 below the carriage's position.
  Vec2 p = moving.carriage->getBone("wheel_rear")->getWorldPosition();
  while (p.y > 0 && painted(p)) p.y -= 1;
  EXPECT_NEAR(p.y, 400 - (kCarriagePos.y - kFloorY), 3);
}

}  // namespace
