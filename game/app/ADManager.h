// Ads and the alert, asked of the host app. A call the host does not answer is skipped.
#pragma once

class ADManager {
public:
    static void showBanner();
    static void hideBanner();
    static void showCBInterstial();
    static void showAmobInterstial();
    static void showAlert();

    // Runs on the engine thread when the host says the banner is shown: the menu moves
    // down out of the banner's way, now and in every later room.
    static void bannerCallBack();
};
