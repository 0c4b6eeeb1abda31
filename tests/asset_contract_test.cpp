// The contract between code and assets: every widget name and tag, widget
// action, armature bone and movement, and sprite frame that the code asks
// for exists in the built resource root. The names live in one table,
// tests/asset_contract.json; a screen or fighter that lands adds its rows.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "engine/armature/ArmatureFileReader.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/LayoutParser.h"

namespace {

// A missing or malformed table is reported with EXPECT because gtest's ASSERT macros need a
// function returning void. The caller therefore still gets a value after a failure, and the
// failure is recorded against the running test.
Json::Value loadTable() {
  std::ifstream in(std::string(WF_SOURCE_DIR) + "/tests/asset_contract.json");
  Json::CharReaderBuilder builder;
  Json::Value table;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &table, &errors)) << errors;
  return table;
}

class AssetContract : public ::testing::Test {
 protected:
  // The file utilities are one shared instance, so the root is set again before each test. The
  // table needs no root: it is read from the source tree when the fixture is constructed, before
  // SetUp runs.
  void SetUp() override { engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR); }
  Json::Value table = loadTable();
};

// Flattens the widget tree depth first. Where a widget hangs and how often a name repeats are
// lost, so a wanted name counts wherever it sits in the layout.
void collect(const engine::ui::WidgetDef& w, std::set<std::string>& names, std::set<int>& tags) {
  names.insert(w.name);
  tags.insert(w.tag);
  for (const auto& child : w.children) collect(child, names, tags);
}

TEST_F(AssetContract, LayoutsHoldEveryWidgetAndActionTheCodeNames) {
  for (const auto& file : table["layouts"].getMemberNames()) {
    SCOPED_TRACE(file);
    auto text = engine::FileUtils::getInstance()->getDataFromFile(file);
    ASSERT_TRUE(text) << "missing layout";
    auto layout = engine::ui::parseLayoutFile(*text);
    ASSERT_TRUE(layout) << layout.error;
    std::set<std::string> names, actions;
    std::set<int> tags;
    collect(layout->root, names, tags);
    for (const auto& a : layout->actions) actions.insert(a.name);
    // Looking up an absent key gives a null value, which iterates as empty, so a row may leave out
    // its widgets, tags or actions.
    const Json::Value& want = table["layouts"][file];
    for (const auto& n : want["widgets"]) EXPECT_TRUE(names.count(n.asString())) << "widget " << n.asString();
    for (const auto& t : want["tags"]) EXPECT_TRUE(tags.count(t.asInt())) << "tag " << t.asInt();
    for (const auto& a : want["actions"]) EXPECT_TRUE(actions.count(a.asString())) << "action " << a.asString();
  }
}

TEST_F(AssetContract, ArmaturesHoldEveryBoneAndMovementTheCodeNames) {
  for (const auto& file : table["armatures"].getMemberNames()) {
    SCOPED_TRACE(file);
    auto data = engine::loadArmatureFile(file);
    ASSERT_TRUE(data) << data.error;
    const Json::Value& armatures = table["armatures"][file];
    for (const auto& name : armatures.getMemberNames()) {
      const engine::ArmatureData* armature = nullptr;
      // Bones and movements live in separate lists of the armature file, joined only by the
      // armature's name.
      for (const auto& a : data->armatures)
        if (a.name == name) armature = &a;
      const engine::AnimationData* animation = nullptr;
      for (const auto& a : data->animations)
        if (a.armatureName == name) animation = &a;
      ASSERT_NE(armature, nullptr) << "armature " << name;
      // The lookup gives an index, so 0 is a found bone and a negative number means none.
      for (const auto& b : armatures[name]["bones"])
        EXPECT_GE(armature->findBone(b.asString()), 0) << name << " bone " << b.asString();
      for (const auto& m : armatures[name]["movements"]) {
        // Asserted inside the loop, so an armature whose row lists only bones needs no animation
        // data.
        ASSERT_NE(animation, nullptr) << name << " has no movements";
        EXPECT_GE(animation->findMovement(m.asString()), 0) << name << " movement " << m.asString();
      }
    }
  }
}

TEST_F(AssetContract, SheetsHoldEveryFrameTheCodeNames) {
  for (const auto& file : table["sheets"].getMemberNames()) {
    SCOPED_TRACE(file);
    auto sheet = engine::loadSpriteSheet(file);
    ASSERT_TRUE(sheet) << sheet.error;
    for (const auto& f : table["sheets"][file]) EXPECT_NE(sheet->findFrame(f.asString()), nullptr) << f.asString();
  }
}

TEST_F(AssetContract, FilesTheCodeOpensExist) {
  for (const auto& f : table["files"]) {
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(f.asString())) << f.asString();
  }
}

}  // namespace
