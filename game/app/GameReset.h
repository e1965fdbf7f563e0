// The statics of the game that outlive rooms and hosts, and their reset, so that one
// process can run the game several times from the start (tests, replays of recorded
// scripts).
#pragma once

#include <vector>

#include "game/state/GameStatic.h"

// Every progress value and host static with its state-dump key, in dump order (each listed
// where it is defined: GameProgress, GameScene, StartScene).
const std::vector<const GameStatic*>& gameStatics();

// Puts every static of the game back to its launch value: the listed values, and the
// pointers to the layers and rooms of the last run.
void resetGameStatics();
