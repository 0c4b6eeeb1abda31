/*
 * Turns a text argument into a result screen. registerResultScreens() adds a factory that splits
 * off the first word, lets readNumbers() parse the rest, fills an SGameResultInfo and creates the
 * scene from it. An unknown word or a bad number is logged and yields no scene.
 */
#include "logic/ResultScreens.h"

#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/ScreenRegistry.h"
#include "engine/base/Log.h"
#include "logic/GameResultScene.h"

namespace {

// Comma-separated integers after the first word; false on a bad number.
bool readNumbers(std::istringstream& in, std::vector<int>& numbers) {
  std::string part;
  while (std::getline(in, part, ',')) {
    try {
      std::size_t used = 0;
      numbers.push_back(std::stoi(part, &used));
      // std::stoi stops at the first character it cannot use: "12x" reads as 12 with used 2
      // against a size of 3.
      if (used != part.size()) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

}  // namespace

void registerResultScreens() {
  engine::screens::add("result", [](const std::string& argument) -> engine::Scene* {
    std::istringstream in(argument);
    std::string word;
    std::getline(in, word, ',');
    std::vector<int> n;
    if ((word != "win" && word != "lose") || !readNumbers(in, n)) {
      WF_LOG_ERROR("ResultScreens", "result wants win,SN,KILLS,MONEY,ITEM1,ITEM2 or lose,KILLS,MONEY, not \"%s\"",
                   argument.c_str());
      return nullptr;
    }
    // Padding to five makes the indices below exist: "win,3,20" becomes 3, 20, 0, 0, 0.
    n.resize(5, 0);
    SGameResultInfo info;
    info.isVictory = word == "win";
    if (info.isVictory) {
      info.sceneSN = n[0];
      info.killCount = n[1];
      info.money = n[2];
      info.gainedItem1 = n[3];
      info.gainedItem2 = n[4];
    } else {
      info.killCount = n[0];
      info.money = n[1];
    }
    return GameResultScene::create(info);
  });
}
