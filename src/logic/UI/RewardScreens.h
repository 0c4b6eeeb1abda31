// The reward and money dialogs' entries in the screen registry, each shown
// over the title picture so it can be opened and looked at on its own:
// "daily_reward" (only when a reward is due), "free_money", "offer_walls"
// and "money_not_enough".
#pragma once

void registerRewardScreens();
