// Starting a stage: the battle scene for a stage serial number, from the map
// or from --start battle:SN.
#pragma once

class BattleScene;

// A new initialised battle scene for stage `sn` (autoreleased), or null
// (logged) when the data holds no such stage. With `chargeEnergy` the stage's
// "costEnergy" is taken from the profile first; without enough energy nothing
// starts.
BattleScene* createBattleScene(int sn, bool chargeEnergy);

// Registers "battle:SN" with the screen registry.
void registerBattleScreens();
