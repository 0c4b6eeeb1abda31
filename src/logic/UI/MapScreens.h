// The world map's entry in the screen registry: "map" opens a scene holding
// a new map screen.
#pragma once

void registerMapScreens();
