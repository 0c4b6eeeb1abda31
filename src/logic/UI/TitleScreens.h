// The title's entry in the screen registry: "title" opens a scene holding a
// new title screen.
#pragma once

void registerTitleScreens();
