// The host's overlays painted into the game's picture: the alert's buttons answer only a
// press and release on the same button, and what is painted is where the buttons are;
// the toast shows for its frames and then leaves the picture as it was; painting follows
// the window texture's byte order and row stride; the banner's stand-in covers exactly
// its strip.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/desktop/BannerStrip.h"
#include "hosts/desktop/LeaveAlert.h"
#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/Toast.h"

namespace {

constexpr int kW = 768, kH = 1024;

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH * 4, 0);
    Picture() {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque black
    }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * kW + x) * 4]; }
};

int centreX(const OverlayRect& r) { return r.x + r.width / 2; }
int centreY(const OverlayRect& r) { return r.y + r.height / 2; }

TEST(LeaveAlertTest, AButtonAnswersWhenPressedAndReleasedOnIt) {
    LeaveAlert alert;
    alert.open(kW, kH);
    ASSERT_TRUE(alert.isOpen());
    const OverlayRect leave = alert.leaveButton(), stay = alert.stayButton();
    struct Case {
        int pressX, pressY, releaseX, releaseY;
        LeaveAlert::Answer answer;
    };
    const Case cases[] = {
        {centreX(leave), centreY(leave), centreX(leave), centreY(leave), LeaveAlert::Answer::Leave},
        {centreX(stay), centreY(stay), centreX(stay), centreY(stay), LeaveAlert::Answer::Stay},
        {centreX(leave), centreY(leave), centreX(stay), centreY(stay), LeaveAlert::Answer::None},
        {10, 10, 10, 10, LeaveAlert::Answer::None},  // outside the panel: nothing
        {10, 10, centreX(stay), centreY(stay), LeaveAlert::Answer::None},
    };
    for (const Case& c : cases) {
        alert.press(c.pressX, c.pressY);
        EXPECT_EQ(alert.release(c.releaseX, c.releaseY), c.answer)
            << c.pressX << "," << c.pressY << " -> " << c.releaseX << "," << c.releaseY;
    }
    EXPECT_FALSE(leave.contains(stay.x, stay.y));
    EXPECT_GT(leave.y, kH / 2);  // below the question, inside the picture
    EXPECT_LE(stay.x + stay.width, kW);
}

TEST(LeaveAlertTest, PaintsTheButtonsWhereTheyAnswerAndDimsTheGame) {
    LeaveAlert alert;
    alert.open(kW, kH);
    Picture picture;
    std::fill(picture.pixels.begin(), picture.pixels.end(), 200);
    OverlayPainter painter(picture.pixels.data(), kW, kH);
    alert.paint(painter);
    const uint8_t* corner = picture.at(5, 5);
    EXPECT_LT(corner[0], 200);  // dimmed
    EXPECT_GT(corner[0], 0);    // but still seen
    // The buttons' corners (no label there): Leave is red, Stay green.
    const uint8_t* leave = picture.at(alert.leaveButton().x + 2, alert.leaveButton().y + 2);
    const uint8_t* stay = picture.at(alert.stayButton().x + 2, alert.stayButton().y + 2);
    EXPECT_GT(leave[0], leave[1]);
    EXPECT_GT(stay[1], stay[0]);
    alert.close();
    EXPECT_FALSE(alert.isOpen());
}

TEST(ToastTest, ShowsForItsFramesThenLeavesThePictureAlone) {
    Toast toast;
    toast.show("Photo saved to the album", "/tmp/album/photo-1.png", false, kW);
    Picture shown;
    OverlayPainter painter(shown.pixels.data(), kW, kH);
    toast.paint(painter);
    bool painted = false;
    for (int x = 0; x < kW; ++x) painted |= shown.at(x, 160)[0] != 0;
    EXPECT_TRUE(painted);
    for (int i = 0; i < Toast::kFrames; ++i) toast.tick();
    EXPECT_FALSE(toast.isShowing());
    Picture after;
    OverlayPainter again(after.pixels.data(), kW, kH);
    toast.paint(again);
    EXPECT_EQ(after.pixels, Picture().pixels);
}

TEST(OverlayPainterTest, PaintsInTheTexturesByteOrderAndKeepsToItsRows) {
    // Two pictures 10 x 4 with rows 48 bytes apart; the padding must stay untouched.
    constexpr int w = 10, h = 4, stride = 48;
    for (ByteOrder order : {ByteOrder::Rgba, ByteOrder::Bgra}) {
        std::vector<uint8_t> pixels(stride * h, 7);
        OverlayPainter painter(pixels.data(), w, h, order, stride);
        painter.fill({0, 0, w, h}, {255, 0, 0, 255});
        const size_t red = order == ByteOrder::Rgba ? 0 : 2, blue = 2 - red;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = &pixels[y * stride];
            EXPECT_EQ(row[red], 255);
            EXPECT_EQ(row[blue], 0);
            EXPECT_EQ(row[(w - 1) * 4 + red], 255);
            for (int pad = w * 4; pad < stride; ++pad) EXPECT_EQ(row[pad], 7) << y << ":" << pad;
        }
    }
}

TEST(BannerStripTest, CoversTheTopStripOpaquelyAndNothingBelow) {
    BannerStrip banner;
    banner.prepare(kW, kH, ByteOrder::Bgra);
    EXPECT_EQ(banner.height(), 120);
    Picture picture;
    std::fill(picture.pixels.begin(), picture.pixels.end(), 200);
    banner.blit(picture.pixels.data(), kW * 4);
    EXPECT_EQ(picture.at(3, 3)[0], 60);   // the strip's grey at a corner
    EXPECT_EQ(picture.at(3, 3)[3], 255);  // opaque, as an ad is
    EXPECT_EQ(picture.at(3, 119)[0], 60);
    EXPECT_EQ(picture.at(3, 120)[0], 200);  // the game below is left alone
    bool lettered = false;                  // "banner" is written on it
    for (int x = 0; x < kW; ++x) lettered |= picture.at(x, 60)[0] > 200;
    EXPECT_TRUE(lettered);
}

}  // namespace
