// The host app's alert on the title's back key, as a real question: "Leave the game?"
// with Leave and Stay, drawn over the game's picture. While it is open it takes all
// input; a button answers when it is pressed and released, Enter answers Leave and
// Escape (the back key again) answers Stay. Coordinates are picture pixels, y down.
#pragma once

#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/TextPicture.h"

class LeaveAlert {
public:
    enum class Answer { None, Leave, Stay };

    // Opens (or keeps open) the alert over a picture of this size.
    void open(int pictureWidth, int pictureHeight);
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    // Mouse press and release: the answer of a release on the button the press began on.
    void press(int x, int y);
    Answer release(int x, int y);

    const OverlayRect& leaveButton() const { return leave_; }
    const OverlayRect& stayButton() const { return stay_; }
    void paint(OverlayPainter& painter) const;

private:
    Answer buttonAt(int x, int y) const;

    bool open_ = false;
    Answer pressed_ = Answer::None;
    int width_ = 0, height_ = 0;
    OverlayRect panel_, leave_, stay_;
    TextPicture question_, leaveText_, stayText_, hint_;
};
