// The requested look in the portrait of the request card ("renwu.csb"), shared by the
// fairy's request (Mession) and the card that shows it again or checks it (ShowMession):
// the earring and necklace pictures on their icons, the girl dressed from the request's
// skins in "girl_dressup", that holder moved into the portrait clip, and her hair layer.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class ClippingRectangleNode;
class Node;
}  // namespace engine
class SpineNode;

class MessionPortrait {
public:
    // Builds the look of `request` (GameOther::messions) into the card's "renwukuang".
    // Null members when the skeletons or the holder are missing.
    static MessionPortrait showGirl(engine::Node* frameBox, engine::ClippingRectangleNode* clip,
                                    const int (&request)[4]);
    // Keeps the hair layer (and a face picture, tag 5) on the face bone; run every frame.
    void updateHair(float faceRotationBase) const;

    SpineNode* girl = nullptr;
    SpineNode* hairLayer = nullptr;
    engine::Node* holder = nullptr;
};
