// Puts every static of the game back to its launch value, so that one process can run
// the game several times from the start (tests, replays of recorded scripts).
#pragma once

void resetGameStatics();
