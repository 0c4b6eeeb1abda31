// The result scene's entry in the screen registry, for looking at it without
// playing a stage: "result:win,SN,KILLS,MONEY,ITEM1,ITEM2" or
// "result:lose,KILLS,MONEY" (missing numbers are 0).
#pragma once

void registerResultScreens();
