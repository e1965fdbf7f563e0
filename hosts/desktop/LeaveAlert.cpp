/*
 * Lays out, hit-tests and draws a two-button question. open() computes the rectangles that both
 * buttonAt() and paint() use, so the area that reacts is the area drawn. release() only reports
 * the answer; the alert stays open until the caller uses close().
 */
#include "hosts/desktop/LeaveAlert.h"

#include <algorithm>

void LeaveAlert::open(int pictureWidth, int pictureHeight) {
    // Comes before the early return, so opening an alert that is already open still drops a
    // half-finished press.
    pressed_ = Answer::None;
    if (open_ && width_ == pictureWidth && height_ == pictureHeight) return;
    open_ = true;
    width_ = pictureWidth;
    height_ = pictureHeight;
    // Sized from the picture's width so the question reads the same on any game size.
    float unit = pictureWidth / 768.f;
    // Truncates, but never below 1, so a very small picture still gets rectangles with some area.
    auto px = [unit](float v) { return std::max(1, static_cast<int>(v * unit)); };
    panel_ = {(pictureWidth - px(560)) / 2, (pictureHeight - px(260)) / 2, px(560), px(260)};
    int buttonY = panel_.y + panel_.height - px(100);
    // On a 768 x 1024 picture the panel is at (104, 382), Leave spans x 154 to 364 and Stay 404 to
    // 614, each 50 from its edge of the panel.
    leave_ = {panel_.x + px(50), buttonY, px(210), px(72)};
    stay_ = {panel_.x + panel_.width - px(260), buttonY, px(210), px(72)};
    // The texts depend on the scale alone, so all four are kept until the question's height no
    // longer matches.
    if (question_.width == 0 || question_.height != px(40)) {
        question_ = TextPicture::render("Leave the game?", px(40));
        leaveText_ = TextPicture::render("Leave", px(30));
        stayText_ = TextPicture::render("Stay", px(30));
        hint_ = TextPicture::render("Enter: leave    Esc: stay", px(18));
    }
}

LeaveAlert::Answer LeaveAlert::buttonAt(int x, int y) const {
    if (leave_.contains(x, y)) return Answer::Leave;
    if (stay_.contains(x, y)) return Answer::Stay;
    return Answer::None;
}

void LeaveAlert::press(int x, int y) { pressed_ = buttonAt(x, y); }

LeaveAlert::Answer LeaveAlert::release(int x, int y) {
    // Pressing Leave and letting go over Stay gives None, as does a press that began outside both
    // buttons.
    Answer answer = buttonAt(x, y) == pressed_ ? pressed_ : Answer::None;
    pressed_ = Answer::None;
    return answer;
}

void LeaveAlert::paint(OverlayPainter& painter) const {
    if (!open_) return;
    painter.fill({0, 0, width_, height_}, {0, 0, 0, 140});  // the game dims behind
    painter.fill(panel_, {250, 248, 252, 255});
    OverlayRect title{panel_.x, panel_.y + panel_.height / 10, panel_.width, panel_.height / 3};
    painter.text(question_, title, {40, 30, 60, 255});
    OverlayRect hint{panel_.x, title.y + title.height - panel_.height / 12, panel_.width,
                     panel_.height / 6};
    painter.text(hint_, hint, {110, 100, 120, 255});
    auto button = [&](const OverlayRect& r, OverlayColor fill, const TextPicture& label) {
        painter.fill(r, fill);
        painter.text(label, r, {255, 255, 255, 255});
    };
    // The pressed button stays dark until the release, even when the mouse has been dragged off
    // it.
    bool leaveDown = pressed_ == Answer::Leave, stayDown = pressed_ == Answer::Stay;
    button(leave_, leaveDown ? OverlayColor{150, 40, 60, 255} : OverlayColor{200, 60, 80, 255},
           leaveText_);
    button(stay_, stayDown ? OverlayColor{40, 110, 60, 255} : OverlayColor{60, 150, 90, 255},
           stayText_);
}
