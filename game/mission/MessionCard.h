// What the princess's cards share (the request on the street, the request and check over
// the dress-up room, the reward): the dimmer below the card, the touches it swallows and
// the menu buttons it gives back.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Event;
class EventListener;
class Node;
class Sprite;
class Touch;
}  // namespace engine

// The one-pixel picture stretched over the window, transparent until the card fades it in.
// Without the picture it is an empty sprite, so the cards' fades (and what they run when
// done) still happen.
engine::Sprite* createMessionDimmer(const engine::Size& win);

// The card's two layers, added to `card` in this order and the card sized to the window:
// the dimmer, then the panel ("renwu.csb"'s "center"). A file without the panel gives an
// empty node and one log line saying that `what` shows nothing.
struct MessionCardLayers {
    engine::Sprite* dimmer = nullptr;
    engine::Node* panel = nullptr;
};
MessionCardLayers addMessionCardLayers(engine::Node* card, const char* what);

// A one-by-one listener on `card` that swallows the touches `began` takes.
engine::EventListener* swallowMessionTouches(
    engine::Node* card, std::function<bool(engine::Touch*, engine::Event*)> began);

// Shows or hides the room host's menu buttons; nothing without a host or a menu.
void showMenuButtons(bool show);
