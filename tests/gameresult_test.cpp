// The result scene: banners and counters, the unlocks a victory grants in
// "AllWeapons" / "AllEquips" order, the spoils, the panel's sounds, the
// five-second tap rule, and the road to the map when the panel cannot be
// built. Runs over the built resources and the shipped data plus a few test
// records.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UILayer.h"
#include "logic/GameResultScene.h"
#include "logic/Player.h"
#include "logic/ResultScreens.h"
#include "logic/UI/Game.h"
#include "support/LogCapture.h"
#include "support/ScreenEnvironment.h"
#include "template/TemplateMgr.h"

namespace fs = std::filesystem;

namespace {

// Builds the result scene from an SGameResultInfo and reads back what it did from widgets found by
// tag, from the player's belongings and from the audio record. SetUp starts a ScreenEnvironment,
// then load() fills the templates from testDocument() before the player, sound and game singletons
// are set up on them. Tests about panel contents call create() and never show the scene; those
// about sounds and taps hand it to the harness, which moves time forward. The stage number ties
// the records' UnlockRound to the sceneSN that won() sets, so a victory there is what grants them.
constexpr int kStage = 30901;

Json::Value parse(const std::string& text) {
  Json::Value v;
  std::istringstream in(text);
  Json::CharReaderBuilder b;
  std::string errors;
  // A fatal assertion cannot be used in a function that returns a value, so bad text is reported
  // with the parser's message and the value is returned all the same.
  EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << errors;
  return v;
}

// The shipped records, plus a stage that unlocks two weapons and a coat.
std::string testDocument(bool withPanelSounds) {
  Json::Value doc(Json::objectValue);
  for (const auto& entry : fs::directory_iterator(fs::path(WF_SOURCE_DIR) / "content" / "data")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // Every element of a shipped file becomes a member named after its serial, such as "40901.js"
    // for sn 40901; a repeated serial replaces the earlier record. The range-for keeps the
    // temporary returned by parse() alive for the whole loop.
    for (const Json::Value& r : parse(text.str())) doc[std::to_string(r["sn"].asInt()) + ".js"] = r;
  }
  // Added after the shipped records, so these win if a serial is already taken. 40903 belongs to
  // stage 30999 and is the one a win at 30901 has to pass over.
  for (const char* json : {
           R"({"sn": 40901, "IconPath": "icon/weapon/six_shooter.png", "UnlockRound": 30901})",
           R"({"sn": 40902, "IconPath": "icon/weapon/scattergun.png", "UnlockRound": 30901})",
           R"({"sn": 40903, "IconPath": "icon/weapon/frost_lance.png", "UnlockRound": 30999})",
           R"({"sn": 44901, "IconPath": "icon/equip/leather_duster.png", "UnlockRound": 30901})",
       }) {
    const Json::Value r = parse(json);
    doc[std::to_string(r["sn"].asInt()) + ".js"] = r;
  }
  // The reference points into doc, so the lists set below become part of the text that is
  // returned.
  Json::Value& game = doc["1.js"];
  // The second weapon comes first in display order: order is the list's.
  game["AllWeapons"] = parse("[40903, 40902, 40901]");
  game["AllEquips"] = parse("[44901]");
  // The tests expect the first sound for the ticks and the second for the rewards. The one-entry
  // list is the case in which the panel has to stay silent.
  game["AniUIAudio"] = withPanelSounds ? parse(R"(["sound/click.wav", "sound/coin.wav"])") : parse(R"(["sound/click.wav"])");
  return Json::writeString(Json::StreamWriterBuilder(), doc);
}

class GameResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<ScreenEnvironment>("wf-result");
    // A failure here returns before the borrowed pointers are set; GoogleTest then skips the test
    // body but still runs TearDown.
    ASSERT_TRUE(env_->ready());
    harness_ = &env_->harness();
    audio_ = &env_->audio();
    load(true);
  }
  void TearDown() override {
    // The singletons outlive the fixture object, so they are released by hand, and while the
    // environment still exists.
    SoundMgr::purge();
    Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    env_.reset();
  }

  void load(bool withPanelSounds) {
    // SetUp has already loaded once when a test calls this again, so the old player, game and
    // templates must go first or the new document would meet the old state.
    if (loaded_) {
      Player::release();
      Game::gameRelease();
      TemplateMgr::release();
    }
    loaded_ = true;
    ASSERT_NE(TemplateMgr::loadFromText(testDocument(withPanelSounds)), nullptr);
    // A stored profile is dropped before init(), so weapons or passed stages saved earlier cannot
    // decide what the next victory unlocks.
    engine::UserDefault::getInstance()->deleteValueForKey("userData");
    Player::getInstance()->init();
    SoundMgr::getInstance();
    Game::getInstance();
  }

  // An item of 0 means that slot gained nothing, so the default victory has no spoils.
  static SGameResultInfo won(int kills = 7, int money = 350, int item1 = 0, int item2 = 0) {
    SGameResultInfo info;
    info.sceneSN = kStage;
    info.killCount = kills;
    info.money = money;
    info.gainedItem1 = item1;
    info.gainedItem2 = item2;
    info.isVictory = true;
    return info;
  }

  static bool owns(int sn) {
    const auto& weapons = Player::getInstance()->getWeapons();
    const auto& equips = Player::getInstance()->getEquipments();
    // Searches weapons and equipment alike, so the same check serves the guns and the coat. It
    // asks the player, not the panel, and so proves a grant rather than a picture.
    return std::any_of(weapons.begin(), weapons.end(), [sn](const Weapon* w) { return w->getSN() == sn; }) ||
           std::any_of(equips.begin(), equips.end(), [sn](const Equipment* e) { return e->getSN() == sn; });
  }

  static engine::ui::Widget* tag(GameResultScene* scene, int t) { return scene->getInnerLayer()->getWidgetByTag(t); }
  static std::string text(GameResultScene* scene, int t) {
    auto* label = dynamic_cast<engine::ui::TextAtlas*>(tag(scene, t));
    // The cast gives null both for a tag that is not there and for a widget of another type; "?"
    // then makes the comparison fail with a readable value.
    return label ? label->getStringValue() : "?";
  }
  int played(const std::string& name) const {
    return static_cast<int>(std::count_if(audio_->record().begin(), audio_->record().end(), [&](const std::string& l) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test. The space after the name keeps it from matching a longer one. The
      // whole record is counted, not just what came since the last call.
      return l.rfind("effect play " + name + " ", 0) == 0;
    }));
  }

  std::unique_ptr<ScreenEnvironment> env_;
  // Both pointers are borrowed from env_ and are valid only until TearDown resets it.
  SceneHarness* harness_ = nullptr;
  engine::NullAudioBackend* audio_ = nullptr;
  bool loaded_ = false;
};

}  // namespace

// All three scenes share one player and none is shown, so the grants must happen inside create().
// Each part depends on what the one before left owned.
TEST_F(GameResultTest, VictoriesUnlockInListOrderOneWeaponEachTime) {
  // First victory: the first not-owned match in "AllWeapons" order, and the coat.
  GameResultScene* first = GameResultScene::create(won());
  ASSERT_NE(first, nullptr);
  // The list is [40903, 40902, 40901]: 40903 is for another stage, 40902 matches and is granted,
  // and 40901 has to wait although its serial is lower.
  EXPECT_TRUE(owns(40902));
  EXPECT_FALSE(owns(40901));
  EXPECT_TRUE(owns(44901));
  EXPECT_FALSE(owns(40903)) << "another stage's weapon";
  EXPECT_TRUE(tag(first, GameResultScene::kTagUnlock)->isVisible());
  EXPECT_TRUE(tag(first, GameResultScene::kTagUnlockWeapon)->isVisible());
  EXPECT_TRUE(tag(first, GameResultScene::kTagUnlockEquip)->isVisible());
  const auto& passed = Player::getInstance()->getPassedRounds();
  EXPECT_NE(std::find(passed.begin(), passed.end(), kStage), passed.end());

  // Second victory: the first one is owned now and skipped.
  GameResultScene* second = GameResultScene::create(won());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(owns(40901));
  EXPECT_TRUE(tag(second, GameResultScene::kTagUnlockWeapon)->isVisible());
  // The coat came with the first victory and is the sole entry of "AllEquips", so its icon hides
  // while the weapon's still shows.
  EXPECT_FALSE(tag(second, GameResultScene::kTagUnlockEquip)->isVisible());

  // Third: nothing left; the unlock block takes no room.
  const std::size_t weapons = Player::getInstance()->getWeapons().size();
  GameResultScene* third = GameResultScene::create(won());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Player::getInstance()->getWeapons().size(), weapons);
  EXPECT_FALSE(tag(third, GameResultScene::kTagUnlock)->isVisible());
  EXPECT_EQ(tag(third, GameResultScene::kTagUnlockBlock)->getContentSize(), engine::Size(0, 0));
}

TEST_F(GameResultTest, DefeatShowsCountersOnlyAndCollapsesBothBlocks) {
  SGameResultInfo info;
  info.killCount = 12;
  info.money = 480;
  // Taken before create(), since that is where a victory would add the stage. The info leaves
  // isVictory at its default, which has to mean defeat.
  const std::size_t passedBefore = Player::getInstance()->getPassedRounds().size();
  GameResultScene* scene = GameResultScene::create(info);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(text(scene, GameResultScene::kTagKill), "12");
  EXPECT_EQ(text(scene, GameResultScene::kTagCoin), "480");
  EXPECT_FALSE(tag(scene, GameResultScene::kTagVictory)->isVisible());
  EXPECT_FALSE(tag(scene, GameResultScene::kTagVictoryBg)->isVisible());
  EXPECT_TRUE(tag(scene, GameResultScene::kTagFail)->isVisible());
  EXPECT_TRUE(tag(scene, GameResultScene::kTagFailBg)->isVisible());
  EXPECT_FALSE(tag(scene, GameResultScene::kTagSpoils)->isVisible());
  EXPECT_EQ(tag(scene, GameResultScene::kTagUnlockBlock)->getContentSize(), engine::Size(0, 0));
  EXPECT_EQ(tag(scene, GameResultScene::kTagSpoilsBlock)->getContentSize(), engine::Size(0, 0));
  EXPECT_FALSE(owns(40902)) << "a defeat unlocks nothing";
  EXPECT_EQ(Player::getInstance()->getPassedRounds().size(), passedBefore) << "nor records a passed stage";
}

TEST_F(GameResultTest, SpoilsShowEachGainedItemAndThePanelSoundsFollowTheEntrance) {
  harness_->show(GameResultScene::create(won(3, 90, 0, 43002)));
  auto* scene = dynamic_cast<GameResultScene*>(harness_->director().getRunningScene());
  ASSERT_NE(scene, nullptr);
  // Icon tags count from 1: slot 1 got item 0 and hides, slot 2 got 43002 and shows.
  EXPECT_FALSE(tag(scene, GameResultScene::kTagSpoilIcon + 1)->isVisible());
  EXPECT_TRUE(tag(scene, GameResultScene::kTagSpoilIcon + 2)->isVisible());
  EXPECT_TRUE(tag(scene, GameResultScene::kTagSpoils)->isVisible());
  EXPECT_NE(tag(scene, GameResultScene::kTagSpoilsBlock)->getContentSize(), engine::Size(0, 0));

  EXPECT_EQ(played("sound/click.wav"), 0) << "nothing before the first beat";
  // The last beat falls at 23u, so two seconds cover the whole entrance as long as u is no more
  // than 2 / 23, about 0.087 s.
  harness_->stepSeconds(2.0f);
  // Ticks at 5u, 9u, unlock 16u, spoils 12u; rewards at 21u (spoil) and 23u (weapon, coat).
  EXPECT_EQ(played("sound/click.wav"), 4);
  // One spoil (43002), one weapon (40902) and the coat (44901) make three; the empty spoil slot
  // adds no sound.
  EXPECT_EQ(played("sound/coin.wav"), 3);
}

TEST_F(GameResultTest, FewerThanTwoPanelSoundsPlayNothing) {
  load(false);
  harness_->show(GameResultScene::create(won()));
  harness_->stepSeconds(2.0f);
  // The click is in the list and still must not play: one sound out of two silences the whole
  // panel.
  EXPECT_EQ(played("sound/click.wav"), 0);
}

TEST_F(GameResultTest, TapsLeaveForTheMapOnlyAfterFiveSeconds) {
  harness_->show(GameResultScene::create(won()));
  const auto onResult = [this] {
    return dynamic_cast<GameResultScene*>(harness_->director().getRunningScene()) != nullptr;
  };
  // Stops one step early because the step after the tap makes up the difference, so the tap is
  // handled at 4.9 s. The 0.2 s added later carries the clock past 5 s.
  harness_->stepSeconds(4.9f - SceneHarness::kStep);
  harness_->tap(480, 320);
  harness_->step();
  EXPECT_TRUE(onResult()) << "a tap at 4.9 s is ignored";
  harness_->stepSeconds(0.2f);
  harness_->tap(480, 320);
  harness_->step();
  EXPECT_FALSE(onResult()) << "a tap after 5 s leaves";
  EXPECT_EQ(std::string(harness_->director().getRunningScene()->getChildren().at(0)->getClassName()), "BigMapUILayer");
}

TEST_F(GameResultTest, AnUnbuildablePanelLeadsToTheMap) {
  // A resource root whose result layout lacks the unlock caption (tag 20).
  const fs::path root = env_->dir() / "res";
  // These two folders are real and everything around the layout is linked. Were either a link,
  // writing the altered layout would change the shared resources.
  fs::create_directories(root / "ui" / "gameresult");
  for (const auto& entry : fs::directory_iterator(WF_TEST_RES_DIR))
    if (entry.path().filename() != "ui") fs::create_symlink(entry.path(), root / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(fs::path(WF_TEST_RES_DIR) / "ui"))
    if (entry.path().filename() != "gameresult") fs::create_symlink(entry.path(), root / "ui" / entry.path().filename());
  std::ifstream in(fs::path(WF_TEST_RES_DIR) / GameResultScene::kLayoutFile);
  std::stringstream text;
  text << in.rdbuf();
  std::string layout = text.str();
  const std::string caption = "\"tag\": 20,";
  // Without a match, replace() would throw on npos. The comma in the pattern keeps tags such as
  // 200 from matching, and only the first match is changed.
  ASSERT_NE(layout.find(caption), std::string::npos);
  layout.replace(layout.find(caption), caption.size(), "\"tag\": 920,");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the engine reads it.
  std::ofstream(root / GameResultScene::kLayoutFile) << layout;
  engine::FileUtils::getInstance()->setResourceRoot(root.string());

  LogCapture log;
  EXPECT_EQ(GameResultScene::create(won()), nullptr);
  EXPECT_TRUE(log.has("Assert failed: TGRST_UI_unlock not find UI Json not found??"));
  // The same info that gave null above goes through createOrMap(), which must return the map's
  // scene instead of null.
  engine::Scene* next = GameResultScene::createOrMap(won());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(std::string(next->getChildren().at(0)->getClassName()), "BigMapUILayer");
}

TEST_F(GameResultTest, ResultScreenArguments) {
  registerResultScreens();
  // A bare "lose" is enough, so its numbers may be left out. The rejected cases are an unknown
  // outcome word, a field that is no number, and 4.5, which is not a whole one.
  const struct {
    const char* argument;
    bool made;
  } cases[] = {{"win,30901,5,100,0,0", true}, {"lose,3,40", true}, {"lose", true},
               {"draw,1", false},             {"win,x", false},    {"win,3,4.5", false}};
  for (const auto& c : cases) EXPECT_EQ(engine::screens::create("result", c.argument) != nullptr, c.made) << c.argument;
}
