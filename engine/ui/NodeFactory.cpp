/*
 * Maps type names to creator functions and calls the matching one to build a scene node. The
 * built-in creators are put in by the constructor through resetToBuiltIns() and share one map with
 * registered ones, so a registration can replace them. Field reads go through SceneFieldReader,
 * which logs bad values and lets a creator carry on without them.
 */
#include "engine/ui/NodeFactory.h"

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/SceneFieldReader.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// Used for log lines only, so a missing name or one of the wrong type gives an empty string
// without a warning; SceneFieldReader shows that as "(unnamed)".
std::string nameOf(const nlohmann::json& description) {
    auto it = description.find("name");
    return it != description.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Node* makeSprite(const nlohmann::json& description, const std::string& file) {
    SceneFieldReader fields(description, file, nameOf(description));
    // A sheet frame wins over a picture file when both are given.
    if (auto frame = fields.string("frame")) return Sprite::createWithSpriteFrameName(*frame);
    // Reached when frame is missing or not a string. A frame name that was given is final: picture
    // is not tried after it.
    if (auto picture = fields.string("picture")) return Sprite::create(*picture);
    return Sprite::create();
}

Node* makeScrollView(const nlohmann::json& description, const std::string& file) {
    SceneFieldReader fields(description, file, nameOf(description));
    Size view = fields.size("size").value_or(Size{});
    ScrollView* scroll = ScrollView::create(view);
    if (!scroll) return nullptr;
    // Without innerSize the container is as big as the view, which leaves no room to scroll.
    scroll->setContainerSize(fields.size("innerSize").value_or(view));
    // An unknown word is logged and calls no setter, so the view keeps the direction it was
    // created with.
    if (auto direction = fields.string("direction")) {
        if (*direction == "horizontal")
            scroll->setDirection(ScrollDirection::Horizontal);
        else if (*direction == "vertical")
            scroll->setDirection(ScrollDirection::Vertical);
        else if (*direction == "both")
            scroll->setDirection(ScrollDirection::Both);
        else if (*direction == "none")
            scroll->setDirection(ScrollDirection::None);
        else
            fields.warn("direction '" + *direction +
                        "' is not horizontal, vertical, both or none; kept both");
    }
    if (auto bounce = fields.boolean("bounce")) scroll->setBounceable(*bounce);
    if (auto clip = fields.boolean("clipping")) scroll->setClippingToBounds(*clip);
    if (auto touch = fields.boolean("touchEnabled")) scroll->setTouchEnabled(*touch);
    if (auto swallow = fields.boolean("swallowTouches")) scroll->setSwallowTouches(*swallow);
    return scroll;
}

}  // namespace

// Built on the first call, so code that registers types during static initialization finds the
// built-ins already there.
NodeFactory& NodeFactory::getInstance() {
    static NodeFactory factory;
    return factory;
}

NodeFactory::NodeFactory() { resetToBuiltIns(); }

void NodeFactory::resetToBuiltIns() {
    creators_.clear();
    creators_["node"] = [](const nlohmann::json&, const std::string&) -> Node* {
        return Node::create();
    };
    creators_["layer"] = [](const nlohmann::json&, const std::string&) -> Node* {
        return Layer::create();
    };
    creators_["sprite"] = makeSprite;
    creators_["scrollview"] = makeScrollView;
}

void NodeFactory::registerType(const std::string& type, Creator creator) {
    // An empty creator is never stored: create() would throw on calling it, and hasType() would
    // promise a type that cannot be made. Registering one removes the type, built-ins included.
    if (!creator) {
        creators_.erase(type);
        return;
    }
    creators_[type] = std::move(creator);
}

void NodeFactory::unregisterType(const std::string& type) { creators_.erase(type); }

Node* NodeFactory::create(const std::string& type, const nlohmann::json& description,
                          const std::string& file) const {
    auto it = creators_.find(type);
    if (it == creators_.end()) return nullptr;
    // An exception from the creator passes through to the caller; the scene loader catches it
    // there.
    return it->second(description, file);
}

}  // namespace engine
