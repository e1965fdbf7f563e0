/*
 * Turns the JSON text of a manifest into sound descriptions, checking types and ranges on the way.
 * Control runs from the manifest to its entries, their parts, each part's row and the pitches in
 * it. The helpers return a message, empty on success, and callers put the position in front as it
 * travels up; the first fault returned ends the parse. Warnings go straight into the result with
 * their full position and do not stop anything.
 */
#include "SoundManifest.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace soundsynth {
namespace {

using nlohmann::json;

// A key that the parsers read must also be listed here, or it would be reported as ignored.
// "comment" is listed so that it passes without a warning.
const char* const kSoundKeys[] = {"name", "comment", "loop", "peak", "step", "parts"};
const char* const kPartKeys[] = {"wave",    "notes", "step",    "start",    "gain",    "attack",
                                 "release", "decay", "lowpass", "highpass", "vibrato", "comment"};

template <size_t N>
void warnUnknown(const json& object, const char* const (&known)[N], const std::string& where,
                 std::vector<std::string>& warnings) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char* key : known) found = found || it.key() == key;
        if (!found) warnings.push_back(where + ": unknown key '" + it.key() + "' ignored");
    }
}

std::optional<Wave> parseWave(const std::string& text) {
    if (text == "sine") return Wave::Sine;
    if (text == "triangle") return Wave::Triangle;
    if (text == "square") return Wave::Square;
    if (text == "saw") return Wave::Saw;
    if (text == "noise") return Wave::Noise;
    return std::nullopt;
}

// The name becomes a file in one flat folder, so both kinds of slash are refused, as is a leading
// dot. The characters are taken as unsigned so that UTF-8 bytes above 0x7f do not count as
// negative and fail the control character test.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '%') return false;
    return true;
}

// A number in [low, high] under `key`, or `fallback` when absent; the error message
// (empty when fine) goes to `error`.
float number(const json& object, const char* key, float fallback, float low, float high,
             std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return fallback;
    }
    double v = it->get<double>();
    // Both limits are included. They widen from float to double here: 0.005f is slightly below
    // 0.005, so a written 0.005 passes.
    if (!std::isfinite(v) || v < low || v > high) {
        std::ostringstream message;
        message << "\"" << key << "\" " << v << " is outside " << low << ".." << high;
        error = message.str();
        return fallback;
    }
    return static_cast<float>(v);
}

std::string parsePart(const json& entry, float defaultStep, const std::string& where, Part& part,
                      std::vector<std::string>& warnings) {
    if (!entry.is_object()) return "is not an object";
    warnUnknown(entry, kPartKeys, where, warnings);
    auto wave = entry.find("wave");
    if (wave == entry.end() || !wave->is_string()) return "needs a \"wave\" string";
    auto parsed = parseWave(wave->get<std::string>());
    if (!parsed)
        return "\"wave\" '" + wave->get<std::string>() +
               "' is not one of sine, triangle, square, saw, noise";
    // The wave has to be set before the row is parsed, since it decides whether the row takes
    // notes or 'x'.
    part.wave = *parsed;

    // number writes to error only on a fault and never clears it, so one check after the whole
    // group is enough. With two bad values, the message is about the later one.
    std::string error;
    part.step = number(entry, "step", defaultStep, 0.005f, 10.f, error);
    part.start = number(entry, "start", 0.f, 0.f, SoundManifest::kMaxSeconds, error);
    part.gain = number(entry, "gain", 1.f, 0.f, 1.f, error);
    part.attack = number(entry, "attack", part.attack, 0.f, 10.f, error);
    part.release = number(entry, "release", part.release, 0.f, 10.f, error);
    part.decay = number(entry, "decay", 0.f, 0.f, 1000.f, error);
    part.lowpass = number(entry, "lowpass", 0.f, 0.f, 20000.f, error);
    part.highpass = number(entry, "highpass", 0.f, 0.f, 20000.f, error);
    part.vibrato = number(entry, "vibrato", 0.f, 0.f, 12.f, error);
    if (!error.empty()) return error;

    auto notes = entry.find("notes");
    if (notes == entry.end() || !notes->is_string()) return "needs a \"notes\" string";
    return SoundManifest::parseRow(notes->get<std::string>(), part);
}

std::string parseSound(const json& entry, const std::string& where, SoundSpec& sound,
                       std::vector<std::string>& warnings) {
    if (!entry.is_object()) return "is not an object";
    warnUnknown(entry, kSoundKeys, where, warnings);
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return "needs a \"name\" string";
    sound.name = name->get<std::string>();
    if (!isPlainFileName(sound.name))
        return "name '" + sound.name + "' must be a plain file name (no folders, no %)";
    // The match is case-sensitive, so "bell.MP3" is refused.
    if (sound.name.ends_with(".mp3"))
        sound.container = Container::Mp3;
    else if (sound.name.ends_with(".wav"))
        sound.container = Container::Wav;
    else
        return "name '" + sound.name + "' must end in .mp3 or .wav (the format it is written in)";
    sound.source = where;

    if (auto loop = entry.find("loop"); loop != entry.end()) {
        if (!loop->is_boolean()) return "\"loop\" must be true or false";
        sound.loop = loop->get<bool>();
    }
    std::string error;
    sound.peak = number(entry, "peak", sound.peak, 0.01f, 1.f, error);
    // This is only the default for the parts; a part with its own "step" overrides it.
    float step = number(entry, "step", 0.125f, 0.005f, 10.f, error);
    if (!error.empty()) return error;

    auto parts = entry.find("parts");
    if (parts == entry.end() || !parts->is_array() || parts->empty())
        return "needs \"parts\", a list of at least one part";
    if (parts->size() > SoundManifest::kMaxParts)
        return "has " + std::to_string(parts->size()) + " parts; at most " +
               std::to_string(SoundManifest::kMaxParts) + " mix into one sound";
    for (size_t i = 0; i < parts->size(); ++i) {
        Part part;
        // Warnings need the full position, while the returned error carries just the part's index
        // because parse adds the rest.
        std::string partWhere = where + " parts[" + std::to_string(i) + "]";
        std::string partError = parsePart((*parts)[i], step, partWhere, part, warnings);
        if (!partError.empty()) return "parts[" + std::to_string(i) + "] " + partError;
        // Rests count towards the end but the release does not: a start of 1 s and 16 steps of
        // 0.125 s end at 3 s. Exactly kMaxSeconds is still accepted.
        float end = part.start + part.totalSteps * part.step;
        if (end > SoundManifest::kMaxSeconds)
            return "parts[" + std::to_string(i) + "] lasts past " +
                   std::to_string(static_cast<int>(SoundManifest::kMaxSeconds)) + " s";
        sound.parts.push_back(std::move(part));
    }
    return {};
}

}  // namespace

std::optional<float> SoundManifest::noteFrequency(const std::string& note) {
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // The length test also makes the read of the second character below valid.
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return std::nullopt;
    int semitone = kSemitones[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one digit must be left, so octaves run from 0 to 9 and "C10" is refused. For "C#"
    // the index has reached the end, and the first test stops before reading there.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return std::nullopt;
    int octave = note[i] - '0';
    // Semitones from A4: C5 gives 12 + 0 - 9 = 3, about 523.25 Hz. Accidentals may cross the
    // octave: Cb4 gives -10, the same as B3.
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return static_cast<float>(440.0 * std::pow(2.0, fromA4 / 12.0));
}

// Replaces whatever row the part held and relies on part.wave being set. "C5 - . E5" gives C5 at
// step 0 for 2 steps, E5 at step 3 for 1, and 4 steps in total.
std::string SoundManifest::parseRow(const std::string& row, Part& part) {
    part.notes.clear();
    part.totalSteps = 0;
    std::istringstream words(row);
    // True only when a note has been pushed, so back() below has an element. A rest clears it: "C5
    // . -" is an error.
    bool holdable = false;  // "-" extends the note just before it
    for (std::string word; words >> word;) {
        // A bar line takes no step and leaves holdable alone, so a note can be held across it, as
        // in "C5 | -".
        if (word == "|") continue;  // bar line, for people
        if (word == "-") {
            if (!holdable) return "\"notes\": '-' holds a note, but nothing sounds before it";
            ++part.notes.back().steps;
        } else if (word == ".") {
            holdable = false;
        } else if (word == "x") {
            if (part.wave != Wave::Noise)
                return "\"notes\": 'x' is a noise hit; this part is not noise";
            part.notes.push_back(Note{part.totalSteps, 1, 0.f, 0.f});
            holdable = true;
        } else {
            if (part.wave == Wave::Noise)
                return "\"notes\": a noise part takes 'x', '-' and '.', not '" + word + "'";
            // Splits at the first '>'. "C5>" leaves an empty second half and "C5>E5>G5" leaves
            // "E5>G5"; noteFrequency refuses both.
            size_t glide = word.find('>');
            auto from = noteFrequency(word.substr(0, glide));
            auto to = glide == std::string::npos ? from : noteFrequency(word.substr(glide + 1));
            if (!from || !to)
                return "\"notes\": '" + word + "' is not a note (like C5, F#4, Bb3 or C5>G5)";
            part.notes.push_back(Note{part.totalSteps, 1, *from, *to});
            holdable = true;
        }
        // Notes, hits, holds and rests each take one step, which keeps later notes at their place
        // in the row.
        ++part.totalSteps;
    }
    if (part.notes.empty()) return "\"notes\" has nothing that sounds";
    return {};
}

SoundManifestResult SoundManifest::parse(const std::string& text, const std::string& sourceName) {
    SoundManifestResult result;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        result.error = sourceName + ": not valid JSON";
        return result;
    }
    // find is called only on an object; for other values the first test below returns before the
    // iterator is compared or used.
    auto sounds = root.is_object() ? root.find("sounds") : root.end();
    if (!root.is_object() || sounds == root.end() || !sounds->is_array()) {
        result.error = sourceName + ": needs {\"sounds\": [...]}";
        return result;
    }
    for (size_t i = 0; i < sounds->size(); ++i) {
        std::string where = sourceName + ": sounds[" + std::to_string(i) + "]";
        SoundSpec sound;
        std::string error = parseSound((*sounds)[i], where, sound, result.warnings);
        if (!error.empty()) {
            // The name is looked up again in the JSON because the entry may have failed before or
            // because of it, so its presence and type are checked here.
            const json& entry = (*sounds)[i];
            std::string named =
                entry.is_object() && entry.contains("name") && entry["name"].is_string()
                    ? " \"" + entry["name"].get<std::string>() + "\""
                    : "";
            result.error = where + named + " " + error;
            // Drops the entries already read, so a faulty manifest yields no sounds; the warnings
            // gathered so far stay.
            result.sounds.clear();
            return result;
        }
        result.sounds.push_back(std::move(sound));
    }
    return result;
}

}  // namespace soundsynth
