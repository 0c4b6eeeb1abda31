// The cut-scene's entry in the screen registry: "cutscene" opens the opening
// cut-scene in a scene of its own, as the title does on the first play.
#pragma once

void registerCutsceneScreens();
