// The desktop's notices for buttons that lead off the game.
#include "logic/UI/DesktopAnswers.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/platform/DesktopJavaMethods.h"
#include "engine/platform/JavaBridge.h"
#include "logic/UI/NoticeDialog.h"
#include "logic/UI/NoticeToast.h"

namespace DesktopAnswers {
namespace {

struct Text {
  const char* title;
  const char* body;
};

Text textOf(Topic topic) {
  switch (topic) {
    case Topic::Rating: return {"Thank you!", "There is no store to rate the game in on the desktop. Tell a friend instead!"};
    case Topic::MoreGames: return {"More games", "This desktop edition has no catalogue of other games to show."};
    case Topic::OfferWall: return {"Offer walls", "Offer walls are not part of the desktop edition. Win stages to earn money."};
    case Topic::Shop: return {"Trading post", "The trading post is closed on the desktop. Coins come from stages and daily rewards."};
    case Topic::About:
      return {"About Wagonfire", "A frontier shooter written, drawn and scored by its own small crew. Thanks for riding along!"};
  }
  return {"", ""};
}

}  // namespace

void show(Topic topic) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return;
  const Text text = textOf(topic);
  // The about text is read at leisure; the rest is a passing line that
  // leaves the screen as it was (the money-missing notice stays touchable).
  if (topic == Topic::About) NoticeDialog::show(scene, text.title, text.body);
  else NoticeToast::show(std::string(text.title) + " " + text.body);
}

void registerLinks() {
  engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
  bridge->registerStaticMethod(engine::kAppJavaClass, "linkToScore", "()V", [] { show(Topic::Rating); });
  bridge->registerStaticMethod(engine::kAppJavaClass, "linkToMoreGame", "()V", [] { show(Topic::MoreGames); });
}

}  // namespace DesktopAnswers
