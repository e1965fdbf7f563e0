/*
 * Turns script text into a list of commands plus a list of error messages, without running
 * anything. parseScript reads line by line: tokenize cuts a line into words, and a fresh
 * LineParser picks the command from a table and lets that entry's method consume the remaining
 * words into one Command. The first problem on a line ends that line only, so one pass reports the
 * bad lines together. The one fact carried from line to line is whether launch has been seen,
 * which governs where seed and launch may stand.
 */
#include "hosts/script/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace script {
namespace {

// One command never runs longer than this: a typo of a few zeros must not hang a run.
constexpr int64_t kMaxSeconds = 24 * 60 * 60;
constexpr int64_t kMaxDrawInterval = 3600;  // a minute of frames

// quoted is set when any part of the token was in quotes. Later stages use it to tell a literal
// text from a command word, a number or an operator spelled the same way.
struct Token {
    std::string text;
    bool quoted = false;
};

bool startsTagPath(const std::string& line, size_t i) {
    size_t digit = i + 1 < line.size() && line[i + 1] == '-' ? i + 2 : i + 1;
    return digit < line.size() && line[digit] >= '0' && line[digit] <= '9';
}

// Splits one line into tokens. Double quotes group (with \" and \\ inside); a token that
// starts with an unquoted '#' begins a comment, so "@//#12" stays one token, unless a
// number follows it at once: "#12" is a node path (the node with tag 12).
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        // Tested just at the start of a token, so a '#' further inside a word or within quotes is
        // ordinary text.
        if (line[i] == '#' && !startsTagPath(line, i)) break;
        Token token;
        // Quoted and bare stretches that touch join into one token: a"b c"d becomes ab cd. Blanks
        // end the token only outside quotes.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                token.text += line[i++];
                continue;
            }
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as it is, so \n in quotes stays
                // two characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                token.text += c;
            }
            if (!closed) {
                error = "unterminated quoted string";
                return false;
            }
        }
        // Reached for "" as well, which gives an empty but quoted token; that is how a script
        // writes an empty value.
        tokens.push_back(std::move(token));
    }
    return true;
}

// Takes an optional '-' and digits with nothing after them, and fails when the number does not fit
// 64 bits. out may already be changed on failure ("12x" stores 12), so callers must go by the
// result.
bool parseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Output names stay inside --out: relative, no "..", no backslashes.
bool isSafeOutputName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Refuses "a//b", "./a" and "a/../b". With such parts gone, one file cannot be spelled in
        // several ways that would slip past the plain text comparison in reservedOutputOwner.
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

constexpr const char* kKeyChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
// No value of the state is anywhere near this; larger ones are typing mistakes or attacks.
constexpr double kMaxSetValue = 1e7;

// Words a number parser would take, or almost: signs, digits, inf and nan.
bool looksNumeric(const std::string& v) {
    if (v.empty()) return false;
    // Looks past one sign. A lone "+" or "-" gives 0 here, matches nothing below and so counts as
    // a word.
    const char c = v[0] == '+' || v[0] == '-' ? (v.size() > 1 ? v[1] : 0) : v[0];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return true;
    std::string lower;
    for (char ch : v.substr(v[0] == '+' || v[0] == '-'))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Compared without sign or case, so "-Inf" counts as numeric, but "info" does not. "12abc" was
    // already caught by its first digit and has to pass parseNumber later.
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

// The driver's own outputs and the host's folders under --out: a script's file must not
// replace or shadow them. Returns who owns the name, or null.
const char* reservedOutputOwner(const std::string& name) {
    // Without a slash this is the whole name, so a file called "Album" is refused like
    // "Album/a.png". The event log is matched by full name, so "run1/events.jsonl" is allowed.
    const std::string first = name.substr(0, name.find('/'));
    if (name == "events.jsonl") return "the driver's event log";
    for (const char* folder : {"Pictures", "Album", "Outbox"})
        if (first == folder) return "the host's photo folder";
    return nullptr;
}

// Parses one line's tokens into `command`; throws nothing, reports through `error`.
class LineParser {
public:
    // Keeps references to all three arguments, which must outlive the parser. tokens must hold at
    // least one entry, because parse reads the first without a check.
    LineParser(const std::vector<Token>& tokens, Command& command, std::string& error)
        : tokens_(tokens), command_(command), error_(error) {}

    bool parse() {
        const std::string& word = tokens_[0].text;
        using K = Command::Kind;
        struct Entry {
            const char* word;
            K kind;
            bool (LineParser::*parse)();
        };
        // The kind is provisional for dump and expect: their methods replace it once the second
        // word is known. A new command needs an entry here and a method that consumes exactly its
        // own words.
        static const Entry kCommands[] = {
            {"seed", K::Seed, &LineParser::parseSeed},
            {"launch", K::Launch, &LineParser::parseBare},
            {"wait", K::Wait, &LineParser::parseWait},
            {"frames", K::Frames, &LineParser::parseFrames},
            {"draw", K::Draw, &LineParser::parseDraw},
            {"down", K::Down, &LineParser::parseRaw},
            {"move", K::Move, &LineParser::parseRaw},
            {"up", K::Up, &LineParser::parseRaw},
            {"cancel", K::Cancel, &LineParser::parseRaw},
            {"tap", K::Tap, &LineParser::parseTap},
            {"hold", K::Hold, &LineParser::parseHold},
            {"drag", K::Drag, &LineParser::parseDrag},
            {"key", K::Key, &LineParser::parseKey},
            {"background", K::Background, &LineParser::parseBare},
            {"foreground", K::Foreground, &LineParser::parseBare},
            {"banner", K::Banner, &LineParser::parseBare},
            {"shot", K::Shot, &LineParser::parseShot},
            {"dump", K::DumpTree, &LineParser::parseDump},
            {"mark", K::Mark, &LineParser::parseMark},
            {"expect", K::ExpectState, &LineParser::parseExpect},
            {"set", K::Set, &LineParser::parseSet},
        };
        for (const Entry& entry : kCommands) {
            // A quoted first word never names a command, so "tap" in quotes ends as an unknown
            // command.
            if (word != entry.word || tokens_[0].quoted) continue;
            command_.kind = entry.kind;
            pos_ = 1;
            if (!(this->*entry.parse)()) return false;
            // Leftover words are refused here for all commands, so the methods need not look for
            // them. This is also what makes "launch now" an error although parseBare accepts
            // everything.
            if (pos_ < tokens_.size())
                return fail("unexpected \"" + tokens_[pos_].text + "\" after " + word);
            return true;
        }
        return fail("unknown command \"" + word + "\"");
    }

private:
    // Returns false so that a check can record its message and leave in one statement. Callers up
    // the chain pass the false on without touching the message.
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }
    bool more() const { return pos_ < tokens_.size(); }
    // Drops the quoted flag; code that cares about quotes must look at tokens_[pos_] before
    // calling this.
    bool take(const char* what, std::string& out) {
        if (!more()) return fail(std::string("missing ") + what);
        out = tokens_[pos_++].text;
        return true;
    }
    bool takeSeconds(double& out) {
        std::string s;
        if (!take("seconds", s)) return false;
        std::optional<double> n = parseNumber(s);
        if (!n || *n < 0) return fail("bad seconds \"" + s + "\" (a number >= 0)");
        // Exactly 86400 seconds still passes.
        if (*n > kMaxSeconds) return fail("seconds \"" + s + "\" is more than a day");
        out = *n;
        return true;
    }
    bool takeCount(const char* what, int64_t& out) {
        std::string s;
        if (!take(what, s)) return false;
        // The sign is checked apart because parseInteger takes "-1". "1.5" fails earlier, at the
        // '.'.
        if (!parseInteger(s, out) || out < 0)
            return fail("bad " + std::string(what) + " \"" + s + "\" (a whole number >= 0)");
        return true;
    }
    bool takePath(std::optional<NodePath>& out) {
        std::string s;
        if (!take("node path", s)) return false;
        std::string why;
        out = NodePath::parse(s, why);
        return out ? true : fail(why);
    }
    // "X Y" or one node path: anything that is not a number is a path.
    bool takePoint() {
        ScriptPoint point;
        if (!more()) return fail("missing X Y or node path");
        // Quotes force a path, so a node whose name is 12 can be reached as "12" in quotes. Once
        // the first word is a bare number, the second must be one too; there is no falling back to
        // a path.
        if (tokens_[pos_].quoted || !parseNumber(tokens_[pos_].text)) {
            if (!takePath(point.path)) return false;
        } else {
            std::string xs, ys;
            if (!take("X", xs) || !take("Y", ys)) return false;
            std::optional<double> x = parseNumber(xs), y = parseNumber(ys);
            if (!x) return fail("bad X \"" + xs + "\" (a number or a node path)");
            if (!y) return fail("bad Y \"" + ys + "\"");
            point.xy = {static_cast<float>(*x), static_cast<float>(*y)};
        }
        // Appends instead of assigning, since drag calls this twice: points[0] is the first point
        // written and points[1] the second.
        command_.points.push_back(std::move(point));
        return true;
    }
    bool takeOutputName() {
        if (!take("file name", command_.file)) return false;
        if (!isSafeOutputName(command_.file))
            return fail("file name \"" + command_.file +
                        "\" must be relative and stay inside the output folder");
        if (const char* owner = reservedOutputOwner(command_.file))
            return fail("file name \"" + command_.file + "\" is " + owner +
                        "; choose another name");
        return true;
    }
    // A golden picture stays inside the script's folder, as an output stays inside --out.
    bool takeGolden() {
        if (!take("golden picture", command_.golden)) return false;
        if (!isSafeOutputName(command_.golden))
            return fail("golden \"" + command_.golden +
                        "\" must be relative and stay inside the script's folder");
        if (!command_.golden.ends_with(".png"))
            return fail("golden \"" + command_.golden + "\" must be a .png picture");
        return true;
    }
    // [TOLERANCE] [SHARE%]: a whole number 0..255 per channel, a percentage of pixels.
    bool takeShotLimits() {
        // Each limit may appear once, tolerance before share: "8 0.5%" gives tolerance 8 and share
        // 0.005, while "0.5% 8" is refused. A limit left out keeps the default set in Command.
        bool tolerance = false, share = false;
        while (more()) {
            const std::string s = tokens_[pos_++].text;
            if (s.ends_with("%") && !share) {
                std::optional<double> n = parseNumber(s.substr(0, s.size() - 1));
                if (!n || *n < 0 || *n > 100)
                    return fail("bad share \"" + s + "\" (a percentage from 0% to 100%)");
                command_.share = *n / 100.0;
                share = true;
                continue;
            }
            int64_t n = 0;
            if (!tolerance && !share && parseInteger(s, n)) {
                if (n < 0 || n > 255)
                    return fail("bad tolerance \"" + s + "\" (0 to 255 per channel)");
                command_.tolerance = static_cast<int>(n);
                tolerance = true;
                continue;
            }
            return fail("unexpected \"" + s +
                        "\" after the golden (a tolerance 0 to 255, then a share such as 0.5%)");
        }
        return true;
    }
    bool takeOp() {
        std::string s;
        if (!take("operator", s)) return false;
        std::optional<CompareOp> op = parseCompareOp(s);
        if (!op) return fail("bad operator \"" + s + "\" (one of == != < <= > >=)");
        command_.op = *op;
        return true;
    }
    bool takeValue() {
        if (!more()) return fail("missing value");
        // Remembers the quotes because the stored text loses them, and parseSet treats 5 and "5"
        // differently.
        command_.valueQuoted = tokens_[pos_].quoted;
        command_.value = tokens_[pos_++].text;
        return true;
    }

    bool parseBare() { return true; }
    bool parseSeed() {
        int64_t n = 0;
        // Read as a signed number, so the largest seed a script can give is 9223372036854775807.
        if (!takeCount("seed", n)) return false;
        command_.seed = static_cast<uint64_t>(n);
        return true;
    }
    bool parseWait() { return takeSeconds(command_.seconds); }
    bool parseFrames() {
        if (!takeCount("frame count", command_.frames)) return false;
        // Counts 60 frames to a second: 86400 * 60 = 5184000 is the largest count accepted.
        if (command_.frames > kMaxSeconds * 60) return fail("more frames than a day has");
        return true;
    }
    bool parseDraw() {
        if (!takeCount("frame interval", command_.frames)) return false;
        // Zero passes and means no drawing interval.
        if (command_.frames > kMaxDrawInterval)
            return fail("a draw interval of more than " + std::to_string(kMaxDrawInterval) +
                        " frames");
        return true;
    }
    bool parseRaw() {
        int64_t finger = 0;
        if (!takeCount("finger", finger)) return false;
        if (finger > 1000) return fail("finger " + std::to_string(finger) + " is out of range");
        command_.finger = static_cast<int>(finger);
        return takePoint();
    }
    bool parseTap() { return takePoint(); }
    bool parseHold() { return takePoint() && takeSeconds(command_.seconds); }
    // The && chain reads the words in the order written and stops at the first bad one, so its
    // message is the one reported.
    bool parseDrag() { return takePoint() && takePoint() && takeSeconds(command_.seconds); }
    bool parseKey() {
        std::string s;
        if (!take("key name", s)) return false;
        if (s == "back")
            command_.key = engine::KeyCode::Back;
        else if (s == "menu")
            command_.key = engine::KeyCode::Menu;
        else
            return fail("unknown key \"" + s + "\" (back or menu)");
        return true;
    }
    bool parseShot() { return takeOutputName(); }
    bool parseDump() {
        std::string what;
        if (!take("tree or state", what)) return false;
        if (what == "tree")
            command_.kind = Command::Kind::DumpTree;
        else if (what == "state")
            command_.kind = Command::Kind::DumpState;
        else
            return fail("dump wants tree or state, not \"" + what + "\"");
        return takeOutputName();
    }
    bool parseMark() { return take("mark name", command_.name); }
    // The key and value are checked here so that a bad one fails the script before it runs:
    // a key of the state dump's shape, an index that fits every array, and a value that is
    // a word, a string or a finite number of a sane size.
    bool parseSet() {
        if (!take("key", command_.name) || !takeValue()) return false;
        const std::string& key = command_.name;
        const size_t open = key.find('[');
        // With no '[' open is npos and base is the whole key.
        const std::string base = key.substr(0, open);
        const bool nameOk = !base.empty() &&
                            (std::isalpha(static_cast<unsigned char>(base[0])) || base[0] == '_') &&
                            base.find_first_not_of(kKeyChars) == std::string::npos;
        if (!nameOk) return fail("bad state key \"" + key + "\"");
        if (open != std::string::npos) {
            // For "lives[3]" open is 5 and the size 8, so one character, "3", is taken. For "a["
            // the length wraps round to npos and substr returns an empty string, which the next
            // check refuses. "a[1][2]" yields "1][2" and fails on its brackets.
            const std::string index = key.substr(open + 1, key.size() - open - 2);
            if (key.back() != ']' || index.empty() ||
                index.find_first_not_of("0123456789") != std::string::npos)
                return fail("bad index in \"" + key + "\"");
            // Judged by length, so 999999 is the largest index and leading zeros count towards the
            // six digits.
            if (index.size() > 6) return fail("index in \"" + key + "\" is out of range");
        }
        // A quoted value is a string whatever it looks like, so the number checks below do not
        // apply.
        if (command_.valueQuoted) return true;
        const std::string& v = command_.value;
        if (looksNumeric(v)) {
            std::optional<double> n = parseNumber(v);
            if (!n) return fail("value \"" + v + "\" is not a finite number");
            // The limit holds for both signs, and 1e7 itself is accepted.
            if (std::fabs(*n) > kMaxSetValue) return fail("value \"" + v + "\" is out of range");
        }
        return true;
    }
    bool parseExpect() {
        std::string what;
        if (!take("state, node or events", what)) return false;
        if (what == "state") {
            command_.kind = Command::Kind::ExpectState;
            return take("key", command_.name) && takeOp() && takeValue();
        }
        if (what == "node") {
            command_.kind = Command::Kind::ExpectNode;
            if (!takePath(command_.path) || !take("property", command_.property)) return false;
            const auto& known = nodeProperties();
            // Checked at parse time so that a misspelt property is reported with its line before
            // the run starts.
            if (std::find(known.begin(), known.end(), command_.property) == known.end())
                return fail("unknown node property \"" + command_.property + "\"");
            return takeOp() && takeValue();
        }
        if (what == "events") {
            command_.kind = Command::Kind::ExpectEvents;
            if (!take("event kind", command_.name)) return false;
            const auto& kinds = eventKinds();
            if (std::find(kinds.begin(), kinds.end(), command_.name) == kinds.end())
                return fail("unknown event kind \"" + command_.name + "\"");
            // KIND [TEXT] OP N: a TEXT is there when the next token is not an operator.
            if (more() && !tokens_[pos_].quoted && !parseCompareOp(tokens_[pos_].text)) {
                command_.subject = tokens_[pos_++].text;
            } else if (more() && tokens_[pos_].quoted) {
                // Quotes make even an operator a TEXT: in log "==" == 2 the subject is == and the
                // comparison follows it. In log >= 1 neither branch is taken and subject stays
                // unset.
                command_.subject = tokens_[pos_++].text;
            }
            if (!takeOp() || !takeValue()) return false;
            int64_t n = 0;
            // n serves the check alone; the count stays in command_.value as text.
            if (!parseInteger(command_.value, n) || n < 0)
                return fail("bad event count \"" + command_.value + "\" (a whole number >= 0)");
            return true;
        }
        if (what == "shot") {
            command_.kind = Command::Kind::ExpectShot;
            return takeOutputName() && takeGolden() && takeShotLimits();
        }
        return fail("expect wants state, node, events or shot, not \"" + what + "\"");
    }

    const std::vector<Token>& tokens_;
    // Filled in as words are read, so after a failure it holds a half-built command that the
    // caller must drop.
    Command& command_;
    std::string& error_;
    // Index of the next unread token. parse sets it to 1, past the command word, before any method
    // runs.
    size_t pos_ = 0;
};

}  // namespace

std::string ScriptPoint::describe() const {
    // A path is shown as the script wrote it, offset included; coordinates go through
    // formatNumber.
    if (path) return path->text;
    return formatNumber(xy.x) + " " + formatNumber(xy.y);
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. parseExpect refuses any property not listed here.
const std::vector<std::string>& nodeProperties() {
    static const std::vector<std::string> kProperties = {
        "exists", "type",   "name",     "visible", "opacity",  "x",       "y",   "worldx", "worldy",
        "scalex", "scaley", "rotation", "picture", "children", "actions", "tag", "z"};
    return kProperties;
}

const std::vector<std::string>& eventKinds() {
    static const std::vector<std::string> kKinds = {"host",  "sound", "music", "log",
                                                    "scene", "file",  "mark",  "failure"};
    return kKinds;
}

// Good lines are kept even when others fail, so a caller must check ok() before using the
// commands. Empty text gives no commands and no errors.
ParseResult parseScript(const std::string& text, const std::string& file) {
    ParseResult result;
    result.script.file = file;
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    bool launched = false;
    while (std::getline(lines, line)) {
        // Counted before any continue, so blank, comment and bad lines keep the numbers in step
        // with the file, starting at 1.
        ++number;
        auto report = [&](const std::string& message) {
            result.errors.push_back(file + ":" + std::to_string(number) + ": " + message);
        };
        std::vector<Token> tokens;
        std::string error;
        if (!tokenize(line, tokens, error)) {
            report(error);
            continue;
        }
        // Blank lines and pure comments end here, which also guarantees LineParser its first
        // token.
        if (tokens.empty()) continue;
        Command command;
        command.line = number;
        command.source = line;
        // command and error are local to this pass, so a failed line leaves nothing behind for the
        // next one.
        if (!LineParser(tokens, command, error).parse()) {
            report(error);
            continue;
        }
        // The generators are seeded once, at launch; a later seed would change nothing.
        if (command.kind == Command::Kind::Seed && launched) {
            report("seed must come before launch");
            continue;
        }
        if (command.kind == Command::Kind::Launch) {
            if (launched) {
                report("launch is given twice");
                continue;
            }
            // Set only by a launch line that parsed: after "launch now" fails, a later correct
            // launch is not called a duplicate.
            launched = true;
        }
        result.script.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace script
