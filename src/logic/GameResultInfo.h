// SGameResultInfo: what a finished battle hands to the result scene — the
// stage, the kills, the money credited, the two stage-reward items and
// whether the stage was won. Plain data; the battle layer fills it and the
// result scene keeps its own copy.
#pragma once

struct SGameResultInfo {
  int sceneSN = 0;      // the stage's serial number (set on victory only)
  int killCount = 0;    // enemies removed from the battle after dying
  int money = 0;        // money credited for this battle, victory bonus included
  int gainedItem1 = 0;  // serial number of the first stage-reward item, 0 if none
  int gainedItem2 = 0;  // serial number of the second stage-reward item, 0 if none
  bool isVictory = false;
};
