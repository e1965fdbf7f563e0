/*
 * Turns a node and its descendants into nested JSON, depth first: each call fills one object and
 * calls itself for the children. ordered_json keeps insertion order, so moving a statement in
 * dump() moves its key in the output.
 */
#include "hosts/script/TreeDump.h"

#include "engine/scene/Node.h"
#include "hosts/script/Compare.h"

namespace script {
namespace {

// Two numbers in braces become a JSON array, [x, y].
nlohmann::ordered_json pair(float a, float b) { return {roundForDisplay(a), roundForDisplay(b)}; }

}  // namespace

nlohmann::ordered_json TreeDump::dump(const engine::Node& node) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["name"] = node.getName();
    out["type"] = node.getTypeName();
    out["tag"] = node.getTag();
    out["z"] = node.getLocalZOrder();
    out["visible"] = node.isVisible();
    out["opacity"] = node.getOpacity();
    const engine::Color3B& color = node.getColor();
    out["color"] = {color.r, color.g, color.b};
    out["position"] = pair(node.getPositionX(), node.getPositionY());
    out["anchor"] = pair(node.getAnchorPoint().x, node.getAnchorPoint().y);
    out["size"] = pair(node.getContentSize().width, node.getContentSize().height);
    out["scale"] = pair(node.getScaleX(), node.getScaleY());
    out["rotation"] = roundForDisplay(node.getRotation());
    // The rectangle starts at the node's own origin; position, scale and rotation come in through
    // the transform.
    engine::Rect box =
        node.getNodeToWorldTransform().apply(engine::Rect{engine::Vec2{}, node.getContentSize()});
    out["worldBox"] = {roundForDisplay(box.origin.x), roundForDisplay(box.origin.y),
                       roundForDisplay(box.size.width), roundForDisplay(box.size.height)};
    out["picture"] = node.getPictureName();
    out["actions"] = node.getNumberOfRunningActions();
    out["userString"] = node.getUserString();
    // Extras run after the standard fields and before the children, so their keys land between the
    // two. One that reuses a standard key overwrites its value.
    for (const TreeDumpExtra& extra : extras_) extra(node, out);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const engine::Node* child : node.getChildren()) children.push_back(dump(*child));
    out["children"] = std::move(children);
    return out;
}

}  // namespace script
