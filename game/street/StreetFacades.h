// The street's shop-front animations and drifting clouds: each looks up its nodes by name
// or tag in a facade group of the street page (or in the backdrop's "houjingdonghua") and
// runs its animation forever. A node the content lacks is skipped, and the log names it.
#pragma once

namespace engine {
class Node;
}

class StreetFacades {
public:
    // Every shop front of the page's groups "spa", "makeup", "purse", "dressup", "show",
    // and the backdrop's twinkling nodes (tags 14 to 17).
    static void start(engine::Node* pageNode, engine::Node* backdrop);
    // The clouds of the backdrop (tags 10 to 12) cross the street and start again.
    static void startClouds(engine::Node* backdrop);
    // The street's width that a cloud crosses before it starts again.
    static constexpr float kCloudTravel = 4434.f;

private:
    static void startSpa(engine::Node* group);
    static void startMakeup(engine::Node* group);
    static void startPurse(engine::Node* group);
    static void startDressup(engine::Node* group);
    static void startShow(engine::Node* group);
    static void startBackdrop(engine::Node* backdrop);
};
