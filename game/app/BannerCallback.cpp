/*
 * Queues the banner callback by name instead of running it here.
 */
#include "game/app/BannerCallback.h"

#include "engine/host/HostBridge.h"
#include "game/app/HostClasses.h"

extern "C" void makeover_banner_did_show(void) {
    engine::HostBridge::postCallback(hostclasses::kBannerCallback);
}
