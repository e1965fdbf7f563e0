/*
 * Turns a text of timed window events into a list sorted by frame. load() reads the whole file and
 * hands it to parse(), which goes line by line: it strips the comment, reads the frame, then the
 * verb and its arguments, and refuses leftovers. Reading stops at the first bad line, and the
 * result then holds a message and no events.
 */
#include "hosts/desktop/SyntheticInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

SyntheticInput SyntheticInput::parse(const std::string& text, const std::string& file) {
    SyntheticInput input;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Drops the events gathered so far, so a failed parse never hands back half a list. `number`
    // is captured by reference, so a bad third line reports "FILE:3: ...".
    auto fail = [&](const std::string& why) {
        input.events.clear();
        input.error = file + ":" + std::to_string(number) + ": " + why;
        return input;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        SyntheticEvent event;
        std::string verb, frame;
        if (!(words >> frame)) continue;  // blank or only a comment
        // Digits only: a stream read would take "-1" as the largest frame there is.
        if (frame.find_first_not_of("0123456789") != std::string::npos || frame.size() > 18)
            return fail("expected a frame number, not \"" + frame + "\"");
        // At most 18 digits get here, far below the 64-bit limit of about 1.8e19, so stoull cannot
        // throw.
        event.frame = std::stoull(frame);
        if (!(words >> verb)) return fail("expected an event after the frame");
        if (verb == "press" || verb == "motion" || verb == "release") {
            if (!(words >> event.x >> event.y)) return fail(verb + " needs X Y");
            event.kind = verb == "press"    ? SyntheticEvent::Kind::Press
                         : verb == "motion" ? SyntheticEvent::Kind::Motion
                                            : SyntheticEvent::Kind::Release;
            std::string extra;
            if (words >> extra) {
                if (extra != "ctrl" || event.kind != SyntheticEvent::Kind::Press)
                    return fail("unexpected " + extra);
                event.modifier = true;
            }
        } else if (verb == "key") {
            if (!(words >> event.key) || (event.key != "escape" && event.key != "backspace" &&
                                          event.key != "enter" && event.key != "f12"))
                return fail("key needs escape, backspace, enter or f12");
            event.kind = SyntheticEvent::Kind::Key;
        } else if (verb == "focus") {
            std::string what;
            words >> what;
            if (what == "lost")
                event.kind = SyntheticEvent::Kind::FocusLost;
            else if (what == "gained")
                event.kind = SyntheticEvent::Kind::FocusGained;
            else
                return fail("focus needs lost or gained");
        } else if (verb == "quit") {
            event.kind = SyntheticEvent::Kind::Quit;
        } else {
            return fail("unknown event " + verb);
        }
        std::string rest;
        if (words >> rest) return fail("unexpected " + rest);
        input.events.push_back(event);
    }
    // Lines may come in any frame order. The stable sort keeps the file's order within a frame, so
    // a press written before a release at frame 10 stays before it.
    std::stable_sort(
        input.events.begin(), input.events.end(),
        [](const SyntheticEvent& a, const SyntheticEvent& b) { return a.frame < b.frame; });
    return input;
}

SyntheticInput SyntheticInput::load(const std::string& path) {
    std::error_code ec;
    // On Linux a folder can open as a stream and would then read as an empty list, so it is caught
    // first. With `ec`, a missing path gives false instead of throwing and reaches the open check
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        SyntheticInput input;
        input.error = path + ": is a folder, not an input file";
        return input;
    }
    std::ifstream in(path);
    if (!in) {
        SyntheticInput input;
        input.error = path + ": cannot read";
        return input;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}
