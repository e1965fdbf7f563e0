// What the engine calls when the app launches and moves between foreground and
// background. A host creates one and calls these in order.
#pragma once

class AppDelegate {
public:
    // Surface attributes the game needs: RGBA8 colour, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs();
    // Makes the view when the host has none, seeds the random generators with the time,
    // sets the 1/60 s frame interval and runs the logo scene.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
