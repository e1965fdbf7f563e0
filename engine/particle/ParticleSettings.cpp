/*
 * Turns the parsed root dictionary of a particle file into a ParticleSettings, starting from the
 * struct's defaults and overwriting just the values that read well. A SettingsReader notes each
 * key it is asked for and each fault it meets, while the typed methods leave their output alone on
 * failure. Required keys are checked once the reads are done, and finish() comes last, since it
 * treats a key not asked for by then as unknown. Nothing here fails outright: the caller gets
 * usable settings whatever the file holds.
 */
#include "engine/particle/ParticleSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/PropertyList.h"

namespace engine {
namespace {

// Reads typed keys of a particle file. A value of the wrong type or out of range keeps its
// default; every problem of one file is gathered into a single log line, so a broken file
// is reported once however many keys it gets wrong.
class SettingsReader {
public:
    SettingsReader(const PlistValue& root, const std::string& source)
        : root_(root), source_(source) {}

    // Notes the key even when it is absent, so finish() can tell it from an unknown one. The typed
    // readers must look keys up through here, not through root_ directly.
    const PlistValue* find(const char* key) {
        known_.push_back(key);
        return root_.find(key);
    }

    // A key whose absence the file's author most likely did not mean.
    void require(const char* key) {
        // Looks in root_ directly, so requiring a key does not mark it as known; it has to be read
        // as well.
        if (!root_.find(key)) missing_.push_back(key);
    }

    // Copies `what` into the message at once, so a temporary string's c_str() may be passed.
    void problem(const char* key, const char* what) {
        problems_.push_back(std::string("'") + key + "' " + what);
    }

    // True only when `out` was written; an absent key returns false without a complaint. The
    // default bounds are float's own limits, so the narrowing cast below stays in range: 1e39 is
    // refused rather than converted.
    bool number(const char* key, float& out, float min = -std::numeric_limits<float>::max(),
                float max = std::numeric_limits<float>::max()) {
        const PlistValue* v = find(key);
        if (!v) return false;
        double d = toNumber(*v);
        if (!std::isfinite(d)) {
            problem(key, "is not a number");
            return false;
        }
        if (d < min || d > max) {
            problem(key, "is out of range");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    void boolean(const char* key, bool& out) {
        const PlistValue* v = find(key);
        if (!v) return;
        // A value that converts gives the same answer whatever the fallback.
        bool a = v->asBool(false), b = v->asBool(true);
        // Differing answers mean each call handed back its own fallback, so the value did not
        // convert.
        if (a != b) {
            problem(key, "is not a boolean");
            return;
        }
        out = a;
    }

    // `out` needs room for maxCount floats, and maxCount may not exceed the 4 slots of `parsed`.
    bool numbers(const char* key, float* out, size_t minCount, size_t maxCount) {
        const PlistValue* v = find(key);
        if (!v) return false;
        const auto& items = v->items();
        if (!v->isArray() || items.size() < minCount || items.size() > maxCount) {
            // The wording fits the two callers, vec2 (2 to 2) and color (3 to 4); another count
            // needs its own message.
            problem(key, minCount == maxCount ? "is not an array of 2 numbers"
                                              : "is not an array of 3 or 4 numbers");
            return false;
        }
        float parsed[4] = {};
        for (size_t i = 0; i < items.size(); ++i) {
            double d = toNumber(items[i]);
            if (!std::isfinite(d)) {
                problem(key, "holds something that is not a number");
                return false;
            }
            parsed[i] = static_cast<float>(d);
        }
        // Copied once every item has parsed, so a bad item leaves `out` whole. Slots past the
        // given count keep the caller's values, which color() relies on for its alpha.
        std::copy(parsed, parsed + items.size(), out);
        return true;
    }

    void vec2(const char* key, Vec2& out) {
        float v[2];
        if (numbers(key, v, 2, 2)) out = Vec2{v[0], v[1]};
    }

    // [r g b] or [r g b a], each 0 to 1; a missing alpha is `defaultAlpha`.
    void color(const char* key, Color4F& out, float defaultAlpha) {
        // With a defaultAlpha of 1, [1 0.5 0] fills three slots and the alpha stays 1.
        float v[4] = {0.f, 0.f, 0.f, defaultAlpha};
        if (numbers(key, v, 3, 4)) out = Color4F{v[0], v[1], v[2], v[3]};
    }

    // The match is exact, case included; with no match `out` keeps its value and the key is
    // reported.
    template <class E, size_t N>
    void choice(const char* key, E& out, const std::pair<const char*, E> (&names)[N]) {
        const PlistValue* v = find(key);
        if (!v) return;
        std::string s = v->asString();
        for (const auto& [name, value] : names) {
            if (s == name) {
                out = value;
                return;
            }
        }
        problem(key, "has an unknown value");
    }

    // Checks the type first, so a number is reported rather than turned into text.
    void string(const char* key, std::string& out) {
        const PlistValue* v = find(key);
        if (!v) return;
        if (v->getType() != PlistValue::Type::String) {
            problem(key, "is not a string");
            return;
        }
        out = v->asString();
    }

    // Logs what was wrong with the file, if anything. Keys the reader was not asked about
    // are most likely misspelt ones.
    void finish() {
        for (const auto& [key, value] : root_.entries()) {
            if (std::find(known_.begin(), known_.end(), key) == known_.end())
                problems_.push_back("unknown key '" + key + "' ignored");
        }
        if (!missing_.empty()) {
            std::string list;
            for (const std::string& key : missing_) list += (list.empty() ? "" : ", ") + key;
            // Put in front so that the line opens with the missing keys, whenever the other
            // problems were found.
            problems_.insert(problems_.begin(), "missing " + list);
        }
        if (problems_.empty()) return;
        std::string line;
        for (const std::string& p : problems_) line += (line.empty() ? "" : "; ") + p;
        logMissingOnce("PARTICLE", source_, "'%s': %s; using the defaults", source_.c_str(),
                       line.c_str());
    }

private:
    // Numbers and strings holding numbers; a boolean is not a number here.
    static double toNumber(const PlistValue& v) {
        // NaN serves as the fallback, so a value that does not convert fails the callers' isfinite
        // test just as a boolean does.
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        return v.getType() == PlistValue::Type::Bool ? kNaN : v.asDouble(kNaN);
    }

    // Both are references: the dictionary and the name must outlive the reader.
    const PlistValue& root_;
    const std::string& source_;
    std::vector<std::string> known_;
    std::vector<std::string> missing_;
    std::vector<std::string> problems_;
};

constexpr float kAny = std::numeric_limits<float>::max();

}  // namespace

ParticleSettings readParticleSettings(const PlistValue& root, const std::string& sourceName) {
    ParticleSettings s;
    SettingsReader r(root, sourceName);

    // Goes through a float because number() writes floats; whole numbers up to the limit of 10000
    // are exact in one.
    float total = static_cast<float>(s.totalParticles);
    if (r.number("totalParticles", total, 0.f, kAny)) {
        // Too large a count is cut to the limit instead of falling back to the default: 20000
        // gives 10000. This also keeps the cast to int below from overflowing.
        if (total > kMaxParticles) {
            r.problem("totalParticles",
                      ("is above the limit of " + std::to_string(kMaxParticles)).c_str());
            total = kMaxParticles;
        }
    }
    // The cast drops a fraction, so 12.7 gives 12.
    s.totalParticles = static_cast<int>(total);
    r.number("duration", s.duration);
    // Must be read, like totalParticles, before the emission rate, whose fallback uses both: 100
    // particles living 2 seconds give 50 per second, and a life of 0 gives 0. A faulty rate takes
    // the same fallback as an absent one.
    r.number("life", s.life, 0.f, kAny);
    r.number("lifeVariance", s.lifeVariance);
    // Without a rate the system keeps itself full: as many per second as die per second.
    if (!r.number("emissionRate", s.emissionRate, 0.f, kAny))
        s.emissionRate = s.life > 0.f ? s.totalParticles / s.life : 0.f;
    r.number("angle", s.angle);
    r.number("angleVariance", s.angleVariance);
    r.vec2("sourcePositionVariance", s.sourcePositionVariance);

    r.number("startSize", s.startSize, 0.f, kAny);
    r.number("startSizeVariance", s.startSizeVariance);
    // No lower bound here, as a negative end size means the start size throughout.
    r.number("endSize", s.endSize);
    r.number("endSizeVariance", s.endSizeVariance);
    r.color("startColor", s.startColor, 1.f);
    // Alpha defaults to 0 for a variance, so three numbers leave the alpha unvaried.
    r.color("startColorVariance", s.startColorVariance, 0.f);
    // Three numbers end opaque, whereas leaving the key out keeps the struct's default, which
    // fades to alpha 0.
    r.color("endColor", s.endColor, 1.f);
    r.color("endColorVariance", s.endColorVariance, 0.f);
    r.number("startSpin", s.startSpin);
    r.number("startSpinVariance", s.startSpinVariance);
    r.number("endSpin", s.endSpin);
    r.number("endSpinVariance", s.endSpinVariance);

    r.choice("emitterMode", s.emitterMode,
             {std::pair{"gravity", ParticleEmitterMode::Gravity},
              std::pair{"radius", ParticleEmitterMode::Radius}});
    // The keys of both modes are read whichever is chosen, so those of the other mode are not
    // reported as unknown.
    r.vec2("gravity", s.gravity);
    r.number("speed", s.speed);
    r.number("speedVariance", s.speedVariance);
    r.number("radialAcceleration", s.radialAcceleration);
    r.number("radialAccelerationVariance", s.radialAccelerationVariance);
    r.number("tangentialAcceleration", s.tangentialAcceleration);
    r.number("tangentialAccelerationVariance", s.tangentialAccelerationVariance);
    r.boolean("rotationIsDirection", s.rotationIsDirection);
    r.number("startRadius", s.startRadius);
    r.number("startRadiusVariance", s.startRadiusVariance);
    r.number("endRadius", s.endRadius);
    r.number("endRadiusVariance", s.endRadiusVariance);
    r.number("rotatePerSecond", s.rotatePerSecond);
    r.number("rotatePerSecondVariance", s.rotatePerSecondVariance);

    r.choice("positionType", s.positionType,
             {std::pair{"free", ParticlePositionType::Free},
              std::pair{"relative", ParticlePositionType::Relative},
              std::pair{"grouped", ParticlePositionType::Grouped}});
    r.choice("blend", s.blend,
             {std::pair{"normal", BlendMode::Normal}, std::pair{"additive", BlendMode::Additive}});
    r.string("texture", s.texture);

    // emissionRate is not required, since its absence has a meaning of its own.
    for (const char* key : {"totalParticles", "duration", "life", "angle", "startSize",
                            "startColor", "endColor", "texture"})
        r.require(key);
    // Depends on emitterMode having been read; if that was absent or unknown, the mode is still
    // Gravity and "speed" is expected.
    r.require(s.emitterMode == ParticleEmitterMode::Gravity ? "speed" : "startRadius");
    r.finish();
    return s;
}

}  // namespace engine
