// Dresses the girl of the dress-up room and of the show stage: parts swapped in from the
// skins "pifu%d" of the girl skeleton and of her hair skeleton, the saved bag on her arm
// with the hand over it, the made-up face with its blink, and the per-frame step that keeps
// bag, hand, face and hair on her bones. Both rooms build the same nodes and hold one of
// these; it keeps weak pointers to nodes the room's scene graph owns.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class SpineNode;

class GirlOutfit {
public:
    // Children of the girl skeleton.
    static constexpr int kBagHolderTag = 2;
    static constexpr int kHandTag = 3;
    static constexpr int kFaceTag = 5;
    static constexpr float kFaceRotationBase = 8.4f;
    // Name of the closed-eyes overlay on the face picture (one per face, however often the
    // face is worn).
    static constexpr const char* kBiyanName = "biyan_dressup";

    // Which fields of GameData the jewels, the dress and the hair come from.
    enum class Fields { Normal, Mession };

    // The girl from "renwu" (skin "pifu1", looping "animation", the log listeners) added to
    // `parent`, and her hair skeleton "toufashangceng" named "hair" on her at z 50.
    // Either may be null when its files are missing.
    void createGirl(engine::Node* parent, int z);
    SpineNode* girl() const { return girl_; }
    SpineNode* hair() const { return hair_; }

    // The bag holder (z 10, tag 2) and the hand "shouzhi.png" over it (z 15, tag 3).
    void addBagHolder();

    // Wears slot from skin "pifu<index + 1>": "hair_dressup" and "erhuan2" on the hair
    // skeleton, every other slot on the girl. A given list picture goes back to white.
    void dressUp(engine::Sprite* sprite, const std::string& slot, int index, bool playSound);

    // Dresses her from GameData without sounds: necklace, dress, hair, earrings from the
    // chosen fields (mission fields whatever their value, normal ones only when not 0),
    // then heel, toe and bag from the normal fields when not 0.
    void addJewel(Fields fields);

    // Entry i of the room host's saved bags: a new sprite on its picture, tagged with the
    // bag shape, with the pendant of the last saved design as its child; null past the end.
    static engine::Sprite* getBagSprite(int i);
    // A 0.3 copy of saved bag i in the holder (alone there), at (5, 35) for shapes above 3.
    void setBagSprite(int i);

    // The made-up face (GameData's render texture) on the girl at z 10, tag 5, with the
    // hidden closed-eyes overlay; returns the overlay, or null when there is no face.
    engine::Sprite* addFace();
    // Blinks the overlay once in 0.3 s with odds 1/2.
    void updateBiyan();
    engine::Sprite* biyan() const { return biyan_; }

    // Bag and hand on "bone12", face and hair on "lian_guge"; the hair sits at the face
    // bone plus `hairOffset` (the two rooms place it a little differently).
    void updateBag(const engine::Vec2& hairOffset);

private:
    SpineNode* girl_ = nullptr;
    SpineNode* hair_ = nullptr;
    engine::Sprite* biyan_ = nullptr;
};
