// The paint mode: how a painted pixel combines the canvas c with the paint p, per RGBA byte.
#pragma once

enum DRAWTYPE {
    DRAW_COPY = 0,  // c = p where the mask allows
    DRAW_COVER =
        1,  // c moves towards p by up to 20 %, most at the dab's centre, where the mask allows
    DRAW_CLEAR = 2,  // c = 0.6 c + 0.4 p everywhere
};
