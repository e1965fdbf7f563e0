/*
 * Invariant checks that the monkey runs while it plays: one over the scene tree after each frame,
 * two over each event line as the log records it. They keep no state and change nothing. The two
 * that return text give an empty string when the rule holds, and the monkey turns anything else
 * into its failure.
 */
#include "hosts/script/MonkeyChecks.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/Script.h"
#include "hosts/script/ScriptRunner.h"

namespace script {

std::string checkHostTags(const engine::Node* scene) {
    const engine::Node* host = ScriptRunner::sceneLayer(scene);
    if (!host || host->getTypeName() != "GameScene") return {};
    std::string problems;
    // Only direct children count, and both none and a duplicate are reported: two of 1112 and no
    // 1114 give "2 children with tag 1112, 0 children with tag 1114".
    for (int tag = 1110; tag <= 1114; ++tag) {
        const auto& children = host->getChildren();
        const auto count =
            std::count_if(children.begin(), children.end(),
                          [tag](const engine::Node* c) { return c->getTag() == tag; });
        if (count != 1)
            problems += (problems.empty() ? "" : ", ") + std::to_string(count) +
                        " children with tag " + std::to_string(tag);
    }
    return problems.empty() ? std::string() : "the room host has " + problems;
}

std::string checkEventLine(const nlohmann::ordered_json& line, uint64_t frame) {
    if (!line.is_object() || line.size() < 3) return "an event that is not an object";
    auto it = line.begin();
    // The size test above keeps these two steps of the iterator in range; ordered_json keeps
    // insertion order, so position can be checked.
    if (it.key() != "time" || (++it).key() != "frame" || (++it).key() != "kind")
        return "an event that does not start with time, frame, kind: " + line.dump();
    if (!line["frame"].is_number_unsigned() || line["frame"].get<uint64_t>() != frame)
        return "an event of another frame than " + std::to_string(frame) + ": " + line.dump();
    if (!line["kind"].is_string()) return "an event whose kind is no text: " + line.dump();
    const std::string kind = line["kind"].get<std::string>();
    const auto& kinds = eventKinds();
    if (kind != "app" && kind != "failure" &&
        std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        return "an event of unknown kind: " + line.dump();
    // Sound and music calls such as a pause name no file; every other kind has its subject.
    const char* field = EventLog::subjectField(kind);
    if (field && kind != "sound" && kind != "music") {
        auto subject = line.find(field);
        if (subject == line.end() || (!subject->is_string() && !subject->is_number()))
            return std::string("an event without its ") + field + ": " + line.dump();
    }
    // dump() throws on invalid UTF-8, so the message is built with the replacing handler, which
    // does not.
    try {
        (void)line.dump();  // strict: the text must be UTF-8
    } catch (const nlohmann::json::exception&) {
        return "an event that is not UTF-8: " +
               line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return {};
}

bool isBrokenSeam(const nlohmann::ordered_json& line) {
    // Only a boolean true counts: the type is tested first because get<bool>() throws on a number
    // or text.
    auto missing = line.find("missing");
    return line.value("kind", "") == "log" && missing != line.end() && missing->is_boolean() &&
           missing->get<bool>();
}

}  // namespace script
