// What the tree dump adds for skeleton nodes: the skin, each busy track's animation and
// each slot's attachment with the skin it came from.
#pragma once

#include "hosts/script/TreeDump.h"

namespace script {

void addSkeletonFields(const engine::Node& node, nlohmann::ordered_json& out);

}  // namespace script
