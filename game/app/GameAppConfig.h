#pragma once
// GameAppConfig: the game's own names and places for the engine's start-up
// (engine::DesktopApp): the data folder's and the window's names, the physics layer
// its enemies live on ("Enemy" 8, which the character templates name by number), the
// content folder and the scene it starts with, the debug overlay's switch. The
// program, its tests, tools and benchmarks start the game with it.
#include "engine/platform/AppConfig.h"

engine::AppConfig GameAppConfig();
