/*
 * Fills a template's keys as plain text, parses the result as XML, drops the elements meant for
 * other variants and writes the rest back out. Because filling comes first, a key may stand
 * anywhere, even inside a variant list, but a key in an element that is later dropped still needs
 * a value.
 */
#include "TemplateExpander.h"

#include <pugixml.hpp>
#include <sstream>
#include <vector>

namespace greybox {
namespace {

// Strips spaces and tabs only; a line break inside the braces stays part of the key.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Params come first, so a param called "width" hides the picture's own width.
bool lookup(const GreyboxPicture& picture, const std::string& key, std::string& value) {
    if (auto it = picture.params.find(key); it != picture.params.end()) {
        value = it->second;
        return true;
    }
    if (key == "index")
        value = std::to_string(picture.index);
    else if (key == "width")
        value = std::to_string(picture.width);
    else if (key == "height")
        value = std::to_string(picture.height);
    else if (key == "name")
        value = picture.name;
    else
        return false;
    return true;
}

// Compares whole words, so variant 1 does not match "11 12"; an empty list matches nothing and its
// element is dropped.
bool listed(const std::string& list, const std::string& variant) {
    std::istringstream words(list);
    std::string word;
    while (words >> word)
        if (word == variant) return true;
    return false;
}

// Removes the elements under `node` whose variant list leaves this member out; the others
// lose the attribute, which is of no use once the member is chosen.
void prune(pugi::xml_node node, const std::string& variant) {
    // Removal waits until the loop is over, because taking out the current child would break the
    // iteration over its siblings.
    std::vector<pugi::xml_node> drop;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (pugi::xml_attribute attribute = child.attribute("data-variant")) {
            if (!listed(attribute.value(), variant)) {
                drop.push_back(child);
                continue;
            }
            child.remove_attribute(attribute);
        }
        prune(child, variant);
    }
    for (pugi::xml_node child : drop) node.remove_child(child);
}

// Appends, since pugixml may hand over the document in several chunks.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

// One pass from left to right: "{{ width }}" becomes "64" for a picture 64 wide, and braces inside
// an inserted value are not expanded again. On failure `out` holds only the text before the fault.
bool TemplateExpander::substitute(const std::string& text, const GreyboxPicture& picture,
                                  std::string& out, std::string& missingKey) {
    out.clear();
    size_t at = 0;
    for (;;) {
        size_t open = text.find("{{", at);
        if (open == std::string::npos) break;
        size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            // The leading braces stay in, and expand() recognises the unclosed case by them.
            missingKey = text.substr(open);
            return false;
        }
        out.append(text, at, open - at);
        const std::string key = trim(text.substr(open + 2, close - open - 2));
        std::string value;
        if (!lookup(picture, key, value)) {
            missingKey = key;
            return false;
        }
        out += value;
        at = close + 2;
    }
    out.append(text, at, std::string::npos);
    return true;
}

bool TemplateExpander::expand(const std::string& text, const std::string& templateName,
                              const GreyboxPicture& picture, std::string& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = templateName + " for " + picture.name + ": " + message;
        return false;
    };
    std::string filled, missing;
    if (!substitute(text, picture, filled, missing)) {
        if (missing.starts_with("{{")) return fail("an unclosed \"{{\"");
        return fail("no value for {{" + missing + "}} (give it in \"params\")");
    }
    pugi::xml_document document;
    // The extra flags keep the declaration, the doctype and whitespace-only text, which pugixml
    // drops by default.
    pugi::xml_parse_result parsed =
        document.load_buffer(filled.data(), filled.size(),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                                 pugi::parse_ws_pcdata);
    // The byte offset counts in the filled text, so it can differ from the position in the
    // template file.
    if (!parsed)
        return fail(std::string("not well-formed XML (") + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")");
    std::string variant;
    // With no "variant" param, a picture of index 2 keeps "2 5" and loses "1 3".
    if (!lookup(picture, "variant", variant)) variant = std::to_string(picture.index);
    prune(document, variant);
    StringWriter writer;
    // Raw format adds no indentation, which could otherwise show up as spaces in text.
    document.save(writer, "", pugi::format_raw);
    out = std::move(writer.text);
    return true;
}

}  // namespace greybox
