// A short message over the game's picture: what became of a photo (where it was saved or
// mailed, or that it failed and why), or a hint the player needs now. It shows for three
// seconds and fades out; a new message replaces the one showing. Coordinates are picture
// pixels, y down.
#pragma once

#include <string>

#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/TextPicture.h"

class Toast {
public:
    static constexpr int kFrames = 180;

    void show(const std::string& headline, const std::string& detail, bool failure,
              int pictureWidth);
    bool isShowing() const { return framesLeft_ > 0; }
    const std::string& headline() const { return headline_; }
    // One frame passes.
    void tick() {
        if (framesLeft_ > 0) --framesLeft_;
    }
    void paint(OverlayPainter& painter) const;

private:
    std::string headline_;
    bool failure_ = false;
    int framesLeft_ = 0;
    OverlayRect box_;
    TextPicture headlineText_, detailText_;
};
