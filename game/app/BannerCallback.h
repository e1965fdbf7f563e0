// The library's one entry point for the host app: the host's banner manager calls it when
// the banner is shown, from whatever thread it likes. It runs ADManager::bannerCallBack on
// the engine thread at the next frame.
#pragma once

#if defined(_WIN32)
#define MAKEOVER_EXPORT __declspec(dllexport)
#else
#define MAKEOVER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" MAKEOVER_EXPORT void makeover_banner_did_show(void);
