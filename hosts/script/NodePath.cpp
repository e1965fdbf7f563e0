/*
 * Turns the text of a node path into steps and an offset, then walks the steps down a scene tree
 * to one node. parse cuts the offset off first and splits the rest at slashes; resolve applies the
 * steps in order, each starting from the node the previous one found. The offset plays no part in
 * that search: pointOf is handed it separately.
 */
#include "hosts/script/NodePath.h"

#include <charconv>
#include <cmath>

#include "engine/scene/Node.h"
#include "hosts/script/ParseDecimal.h"

namespace script {
namespace {

bool parseFloat(const std::string& s, float& out) { return parseDecimal(s, out); }

// The whole text must be consumed, so "12x" and "+3" are refused while "-3" passes.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A trailing "+DX,DY"; names may contain '+', so only a well-formed tail counts.
bool splitOffset(std::string& body, engine::Vec2& offset) {
    // The last '+' decides: "a+b+3,4" leaves the name "a+b" and the offset (3, 4). When the tail
    // is not two numbers, body and offset stay as they were and the '+' remains part of the name.
    size_t plus = body.rfind('+');
    if (plus == std::string::npos) return false;
    std::string tail = body.substr(plus + 1);
    size_t comma = tail.find(',');
    if (comma == std::string::npos) return false;
    float dx = 0.f, dy = 0.f;
    if (!parseFloat(tail.substr(0, comma), dx) || !parseFloat(tail.substr(comma + 1), dy))
        return false;
    offset = {dx, dy};
    body.erase(plus);
    return true;
}

bool matches(const engine::Node& node, const PathStep& step) {
    switch (step.match) {
        case PathStep::Match::Name:
            return node.getName() == step.text;
        case PathStep::Match::Tag:
            return node.getTag() == step.tag;
        case PathStep::Match::Picture:
            return node.getPictureName() == step.text;
    }
    return false;
}

// Tests a child before going into its subtree and finishes that subtree before the next sibling.
// The parent itself is never a candidate.
engine::Node* findDescendant(const engine::Node& parent, const PathStep& step) {
    for (engine::Node* child : parent.getChildren()) {
        if (matches(*child, step)) return child;
        if (engine::Node* found = findDescendant(*child, step)) return found;
    }
    return nullptr;
}

}  // namespace

std::optional<NodePath> NodePath::parse(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "empty node path";
        return std::nullopt;
    }
    NodePath path;
    path.text = text;
    // Without "@" a path starts anywhere below the running scene: "%a.png" is "@//%a.png".
    std::string body = text[0] == '@' ? text.substr(1) : "//" + text;
    splitOffset(body, path.offset);

    size_t i = 0;
    while (i < body.size()) {
        if (body[i] != '/') {
            error = "expected / or // before \"" + body.substr(i) + "\" in " + text;
            return std::nullopt;
        }
        PathStep step;
        // One slash asks for a direct child, two for any depth. A third leaves an empty word, so
        // "@///a" is refused below, as is a trailing slash.
        ++i;
        if (i < body.size() && body[i] == '/') {
            step.anyDepth = true;
            ++i;
        }
        size_t end = body.find('/', i);
        if (end == std::string::npos) end = body.size();
        std::string word = body.substr(i, end - i);
        i = end;
        if (word.empty()) {
            error = "empty step in " + text;
            return std::nullopt;
        }
        if (word[0] == '#') {
            step.match = PathStep::Match::Tag;
            if (!parseInt(word.substr(1), step.tag)) {
                error = "bad tag \"" + word + "\" in " + text + " (#N wants a whole number)";
                return std::nullopt;
            }
        } else if (word[0] == '%') {
            step.match = PathStep::Match::Picture;
            step.text = word.substr(1);
            if (step.text.empty()) {
                error = "empty picture name in " + text;
                return std::nullopt;
            }
        } else {
            step.text = word;
        }
        path.steps.push_back(std::move(step));
    }
    return path;
}

// Each step commits to its first match without going back: if that node lacks the next step, the
// result is null even when a later match has it. The path "@" has no steps and yields root itself.
engine::Node* NodePath::resolve(engine::Node* root) const {
    engine::Node* node = root;
    for (const PathStep& step : steps) {
        if (!node) return nullptr;
        if (step.anyDepth) {
            node = findDescendant(*node, step);
        } else {
            engine::Node* next = nullptr;
            for (engine::Node* child : node->getChildren()) {
                if (matches(*child, step)) {
                    next = child;
                    break;
                }
            }
            node = next;
        }
    }
    return node;
}

engine::Vec2 NodePath::pointOf(const engine::Node& node, const engine::Vec2& offset) {
    const engine::Size& size = node.getContentSize();
    // The offset is added after the conversion, so the node's own scale and rotation do not affect
    // it.
    return node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}) + offset;
}

}  // namespace script
