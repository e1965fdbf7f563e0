#!/usr/bin/env bash
# The include check on a small tree of its own: each kind of fault is found and named,
# and a tree that keeps the order passes.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

put() { mkdir -p "$(dirname "$1")"; printf '%s\n' "${@:2}" >"$1"; }
put engine/base/Log.h '#pragma once'
put engine/render/Sprite.h '#include "engine/base/Log.h"'
put game/state/GameData.h '#include "engine/render/Sprite.h"' '#include <vector>'
put game/rooms/MaskMediator.cpp '#include "game/app/GameSoundManager.h"' '#include "game/mission/MessionCard.h"'
put game/street/SelectScene.cpp '#include "game/mission/MessionFinish.h"' '#include "game/street/Mession.h"'
put hosts/desktop/main.cpp '#include "hosts/common/GameSession.h"' '#include "game/app/GameScene.h"'
put game/app/GameScene.cpp '#include "game/rooms/MaskMediator.h"' '#include "game/app/MenuLayer.h"'
put game/mediators/DropMediator.cpp '#include "game/app/GameSoundManager.h"'
"$check" "$tree" >out.txt 2>&1 || { cat out.txt; echo "a tree in order failed"; exit 1; }

put engine/scene/Node.cpp '#include "engine/render/Sprite.h"'
put engine/base/Object.cpp '#include "game/state/GameData.h"'
put game/mediators/ButtonMediator.cpp '  #  include "game/app/MenuLayer.h"'
put game/state/GameProgress.cpp '#include "hosts/common/GameSession.h"'
put hosts/script/Runner.cpp '#include "hosts/desktop/DesktopHost.h"'
put game/shop/Shop.cpp '#include "game/state/GameData.h"'
put game/app/MenuLayer.cpp '#include "game/rooms/MaskMediator.h"'
put game/street/SelectScene.cpp '#include "game/rooms/MessionFinish.h"'
put game/rooms/ShowMediator.cpp '#include "game/street/MacheLayer.h"'
put game/mission/ShowMession.cpp '#include "game/rooms/DressUpMediator.h"'
if "$check" "$tree" >out.txt; then cat out.txt; echo "faults were not found"; exit 1; fi
expect() { grep -qF -- "$1" out.txt || { cat out.txt; echo "missing: $1"; exit 1; }; }
expect 'engine/scene/Node.cpp:1: includes engine/render/Sprite.h (render), above its own level (the node runtime'
expect 'engine/base/Object.cpp:1: includes game/state/GameData.h: engine/ never includes game/'
expect 'game/mediators/ButtonMediator.cpp:1: includes game/app/MenuLayer.h (the app'"'"'s services), above its own level (the mediator framework)'
expect 'game/app/MenuLayer.cpp:1: includes game/rooms/MaskMediator.h (the rooms), above its own level (the app'"'"'s services)'
expect 'game/state/GameProgress.cpp:1: includes hosts/common/GameSession.h: game/ never includes hosts/'
expect 'hosts/script/Runner.cpp:1: includes hosts/desktop/DesktopHost.h: a host includes only hosts/common'
expect '  game/shop'
expect 'game/street/SelectScene.cpp:1: includes game/rooms/MessionFinish.h (the rooms), a sibling of its own level (the street)'
expect 'game/rooms/ShowMediator.cpp:1: includes game/street/MacheLayer.h (the street), a sibling of its own level (the rooms)'
expect 'game/mission/ShowMession.cpp:1: includes game/rooms/DressUpMediator.h (the rooms), above its own level (the mission)'
expect 'check-includes: 9 include(s) break the dependency order'
echo "check-includes finds every fault of the fixture"
