// DesktopAnswers: what the buttons that lead off the game (store rating, more
// games, offer walls, the shop, the author badge) answer on a desktop, where
// none of those places exists — a short fading notice in the game's own
// style over the running screen (the about text is a dialog), so no button a
// player presses is silent.
#pragma once

namespace DesktopAnswers {

enum class Topic { Rating, MoreGames, OfferWall, Shop, About };

// Shows the notice for `topic` over the running scene (nothing headless
// without a scene).
void show(Topic topic);
// Gives the app helper's "linkToScore" and "linkToMoreGame" their desktop
// answers (after the engine's desktop bodies, which only log).
void registerLinks();

}  // namespace DesktopAnswers
