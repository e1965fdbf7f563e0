/*
 * Parses scene text and turns its "root" object into a node tree, depth first. load() fetches the
 * text and passes it to loadFromText(), which checks the document and starts TreeBuilder at depth
 * 0. For each description, build() makes the node, applies the common fields and then adds the
 * children, which go through build() in turn. Faults in the document's outer structure return
 * null, while those the builder detects inside the tree are logged and replaced by a plain node, a
 * default or a skipped child. The path passed down serves the log lines only.
 */
#include "engine/ui/SceneReader.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/NodeFactory.h"
#include "engine/ui/SceneFieldReader.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

constexpr int kFormatVersion = 1;

// Carries the file name through the recursion; path and depth travel as arguments, so sibling
// branches share no changing state.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& file) : file_(file) {}

    // The description must be an object, which both callers check first. Common fields are applied
    // after the creator has run, so a field present in the file overrides what the creator set,
    // and an absent one leaves it alone.
    Node* build(const nlohmann::json& description, const std::string& path, int depth) {
        SceneFieldReader fields(description, file_, path);
        Node* node = make(fields, description);
        applyCommonFields(fields, description, node);
        // has() guards the lookup: operator[] on a const json object must not be given a missing
        // key.
        if (fields.has("children")) addChildren(fields, description["children"], node, path, depth);
        return node;
    }

private:
    // Returns a node without a parent in every case that returns. A missing "type", or one that is
    // not a string, falls back to "node".
    Node* make(const SceneFieldReader& fields, const nlohmann::json& description) {
        std::string type = fields.string("type").value_or("node");
        const NodeFactory& factory = NodeFactory::getInstance();
        // Asked before create(), which gives null both for an unknown type and for a failed
        // creator; this keeps the two log messages apart.
        if (!factory.hasType(type)) {
            fields.warn("unknown node type '" + type + "'; made a plain node");
            return Node::create();
        }
        Node* node = nullptr;
        try {
            node = factory.create(type, description, file_);
        } catch (const std::exception& e) {
            // A registered creator may read fields carelessly; its fault stays in this node.
            fields.warn("type '" + type + "' failed (" + e.what() + "); made a plain node");
            return Node::create();
        }
        if (!node) {
            fields.warn("type '" + type + "' could not be made; made a plain node");
            node = Node::create();
        } else if (node->getParent()) {
            // Every load builds a fresh tree; a creator must not hand out a placed node.
            fields.warn("type '" + type +
                        "' gave a node that already has a parent; made a plain node");
            node = Node::create();
        }
        return node;
    }

    void applyCommonFields(const SceneFieldReader& fields, const nlohmann::json& description,
                           Node* node) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (auto name = fields.string("name")) node->setName(*name);
        if (auto tag = fields.integer("tag")) node->setTag(*tag);
        if (auto z = fields.integer("z")) node->setLocalZOrder(*z);
        // A sprite whose own size is 64 x 32 ignores a "size" of [100, 100]; one with a zero width
        // or height takes it. Other nodes always take it.
        if (auto size = fields.size("size")) {
            // A sprite is as big as its picture; the file's size stands in for a missing one.
            const Size& own = node->getContentSize();
            if (!sprite || own.width <= 0.f || own.height <= 0.f) node->setContentSize(*size);
        }
        if (auto anchor = fields.vec2("anchor")) node->setAnchorPoint(*anchor);
        if (auto position = fields.vec2("position")) node->setPosition(*position);
        applyScale(fields, description, node);
        if (auto rotation = fields.number("rotation")) node->setRotation(*rotation);
        auto flipX = fields.boolean("flipX");
        auto flipY = fields.boolean("flipY");
        if (sprite) {
            if (flipX) sprite->setFlippedX(*flipX);
            if (flipY) sprite->setFlippedY(*flipY);
        } else if ((flipX && *flipX) || (flipY && *flipY)) {
            // Only a flip set to true is worth a warning; false on a node that is not a sprite
            // asks for nothing.
            fields.warn("flips apply to sprites only; ignored");
        }
        if (auto visible = fields.boolean("visible")) node->setVisible(*visible);
        // integer() already logs a wrong type; this range test stops the cast from wrapping, as
        // 256 would become 0.
        if (auto opacity = fields.integer("opacity")) {
            if (*opacity >= 0 && *opacity <= 255)
                node->setOpacity(static_cast<uint8_t>(*opacity));
            else
                fields.warn("field 'opacity' is not 0-255; ignored");
        }
        if (auto color = fields.color("color")) node->setColor(*color);
        if (auto user = fields.string("userString")) node->setUserString(*user);
    }

    // Branching on the array type first gives a malformed pair the message about pairs and keeps
    // number() from rejecting a valid one. The single-axis fields come last so that they win:
    // "scale" 2 with "scaleX" 3 ends as 3 across and 2 up.
    static void applyScale(const SceneFieldReader& fields, const nlohmann::json& description,
                           Node* node) {
        // One number scales both axes; a pair scales each.
        if (auto it = description.find("scale"); it != description.end() && it->is_array()) {
            if (auto pair = fields.vec2("scale")) node->setScale(pair->x, pair->y);
        } else if (auto both = fields.number("scale")) {
            node->setScale(*both);
        }
        if (auto sx = fields.number("scaleX")) node->setScaleX(*sx);
        if (auto sy = fields.number("scaleY")) node->setScaleY(*sy);
    }

    void addChildren(const SceneFieldReader& fields, const nlohmann::json& children, Node* node,
                     const std::string& path, int depth) {
        if (!children.is_array()) {
            fields.warn("field 'children' is not a list; no children");
            return;
        }
        // The root is at depth 0, so with a limit of 64 a node at depth 63 is the last level and
        // its children are dropped. This also bounds the recursion. An empty list loses nothing
        // and is not logged.
        if (depth + 1 >= SceneReader::kMaxDepth) {
            if (!children.empty())
                fields.warn("nested deeper than " + std::to_string(SceneReader::kMaxDepth) +
                            " levels; children dropped");
            return;
        }
        // A scroll view's children live in its scrolled container.
        Node* parent = node;
        if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && scroll->getContainer())
            parent = scroll->getContainer();
        for (size_t i = 0; i < children.size(); ++i) {
            const nlohmann::json& child = children[i];
            if (!child.is_object()) {
                fields.warn("child " + std::to_string(i) + " is not an object; skipped");
                continue;
            }
            // The child's whole subtree is finished before it is attached, so its "z" is already
            // set when addChild() reads it. The index counts skipped entries too, so "#2" is the
            // third entry in the file's list.
            Node* built = build(child, childPath(path, child, i), depth + 1);
            parent->addChild(built, built->getLocalZOrder());
        }
    }

    // Under "menu", an unnamed first child becomes "menu/#0" and one named "play" becomes
    // "menu/play". Paths need not be unique, as siblings may share a name. The order of the tests
    // matters: get_ref() throws if the value is not a string.
    static std::string childPath(const std::string& parent, const nlohmann::json& child,
                                 size_t index) {
        auto it = child.find("name");
        std::string name =
            it != child.end() && it->is_string() && !it->get_ref<const std::string&>().empty()
                ? it->get<std::string>()
                : "#" + std::to_string(index);
        return parent.empty() ? name : parent + "/" + name;
    }

    // Refers to the caller's string, so a builder must not outlive the load that made it.
    const std::string& file_;
};

}  // namespace

Node* SceneReader::load(const std::string& file) {
    auto text = ContentResolver::getInstance().readText(file);
    if (!text) {
        logMissing("UI", "scene %s: missing or unreadable", file.c_str());
        return nullptr;
    }
    return loadFromText(*text, file);
}

// The parsed document is local and the readers point into it, so building has to finish before
// this returns.
Node* SceneReader::loadFromText(const std::string& text, const std::string& file) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        logMissing("UI", "scene %s: malformed JSON (%s)", file.c_str(), e.what());
        return nullptr;
    }
    if (!document.is_object()) {
        logMissing("UI", "scene %s: the top level is not an object", file.c_str());
        return nullptr;
    }
    // A different version is logged but does not stop the load, and a missing one passes silently.
    // The integer test means 1.0 is reported as well.
    if (auto version = document.find("version"); version != document.end()) {
        if (!version->is_number_integer() || version->get<int64_t>() != kFormatVersion)
            logMissing("UI", "scene %s: version is not %d; read as %d", file.c_str(),
                       kFormatVersion, kFormatVersion);
    }
    auto root = document.find("root");
    if (root == document.end() || !root->is_object()) {
        logMissing("UI", "scene %s: no 'root' node object", file.c_str());
        return nullptr;
    }
    TreeBuilder builder(file);
    auto it = root->find("name");
    // An empty root name is kept as an empty path: the reader then logs "(unnamed)" and
    // childPath() adds no leading slash.
    std::string path = it != root->end() && it->is_string() ? it->get<std::string>() : "root";
    return builder.build(*root, path, 0);
}

}  // namespace engine
