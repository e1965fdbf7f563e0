// The two host classes the library calls into, and the name under which the library's one
// entry point for the host is registered. A host answers calls under these names.
#pragma once

namespace hostclasses {
// Ads, alert, photo path, save and e-mail.
inline constexpr const char* kHelper = "org/makeover/app/MakeoverHelper";
// Multi-touch switching.
inline constexpr const char* kActivity = "org/makeover/app/MakeoverActivity";
// The banner-shown callback (see BannerCallback.h).
inline constexpr const char* kBannerCallback = "bannerCallBack";
}  // namespace hostclasses
