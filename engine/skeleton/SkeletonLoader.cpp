/*
 * Turns skeleton JSON into the bones, slots, skins and animations of a SkeletonData. Bones are
 * read first and are all or nothing, because the later sections refer to them. Slots, skins and
 * animations follow in that order, each resolving names to indices through the lookups of the data
 * being filled. A bad item there is counted as a fault and skipped, and the faults are logged
 * together at the end.
 */
#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/skeleton/JsonFields.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

using json_fields::Json;
using json_fields::readBool;
using json_fields::readNumber;
using json_fields::readNumbers;
using json_fields::readString;

// Checked before parsing, so an oversized text never gets expanded into a JSON tree. The limit is
// 8 * 1048576 = 8388608 bytes.
constexpr size_t kMaxSkeletonBytes = 8u << 20;
constexpr size_t kMaxBones = 4096;

// Starts from the colour already in `out`, so whatever readNumbers leaves untouched comes back as
// it was. `out` is written only after all four channels pass.
bool readColor(const Json& object, Color4B& out) {
    float c[4] = {out.r * 1.f, out.g * 1.f, out.b * 1.f, out.a * 1.f};
    if (!readNumbers(object, "color", c, 4)) return false;
    // The range test must precede the casts: converting a float outside 0 to 255 to uint8_t is
    // undefined. Fractions are cut off, so 254.9 becomes 254.
    for (float v : c)
        if (v < 0.f || v > 255.f) return false;
    out = Color4B{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                  static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[3])};
    return true;
}

// "linear" (the default), "stepped", or [x1, y1, x2, y2] with x values in [0, 1].
bool readCurve(const Json& key, Curve& curve) {
    auto it = key.find("curve");
    // A key without a curve keeps the type its Curve was constructed with.
    if (it == key.end()) return true;
    if (it->is_string()) {
        const std::string& type = it->get_ref<const std::string&>();
        if (type == "linear")
            curve.type = Curve::Type::Linear;
        else if (type == "stepped")
            curve.type = Curve::Type::Stepped;
        else
            return false;
        return true;
    }
    // The numbers go straight into the caller's curve, so after a false return it may be partly
    // changed; readAnimation then drops the whole timeline. Only x1 and x2 (points 0 and 2) are
    // limited, so y values may go below 0 or above 1.
    if (!readNumbers(key, "curve", curve.points.data(), 4)) return false;
    if (curve.points[0] < 0.f || curve.points[0] > 1.f || curve.points[2] < 0.f ||
        curve.points[2] > 1.f)
        return false;
    curve.type = Curve::Type::Bezier;
    return true;
}

// Null has two meanings: the key is absent, which is allowed for optional sections, or it holds
// something other than an array, which sets `wrongType`. The flag is reset on each call, so
// callers can reuse one variable but must test it before the next call.
const Json* findArray(const Json& doc, const char* key, bool& wrongType) {
    auto it = doc.find(key);
    wrongType = false;
    if (it == doc.end()) return nullptr;
    if (!it->is_array()) {
        wrongType = true;
        return nullptr;
    }
    return &*it;
}

}  // namespace

SkeletonLoader::SkeletonLoader(SkeletonData& data, Atlas* atlas, float scale, std::string label)
    : data_(data), atlas_(atlas), scale_(scale), label_(std::move(label)) {}

// Keeps the text of the first fault and only counts the rest, so a badly broken file still costs
// one log line.
void SkeletonLoader::fault(const std::string& what) {
    if (faultCount_++ == 0) firstFault_ = what;
}

// Logs at once and returns false so that callers can write `return refuse(...)`. It is used only
// up to the end of readBones, before any fault can have been recorded, so no pending faults are
// lost.
bool SkeletonLoader::refuse(const std::string& what) {
    logMissing("SKELETON", "%s: %s", label_.c_str(), what.c_str());
    return false;
}

// With three faults recorded, the line shows the first and "(and 2 more faults)".
void SkeletonLoader::flushFaults() {
    if (faultCount_ == 0) return;
    if (faultCount_ == 1)
        logMissing("SKELETON", "%s: %s", label_.c_str(), firstFault_.c_str());
    else
        logMissing("SKELETON", "%s: %s (and %d more faults)", label_.c_str(), firstFault_.c_str(),
                   faultCount_ - 1);
}

// Returns true even when items were skipped; false means the scale, the text or the bones were
// refused. Meant to be called once per loader, since the readers append to the data and the fault
// count is not reset.
bool SkeletonLoader::load(std::string_view text) {
    // Written as a negated comparison so that NaN is refused as well as zero and negative scales.
    if (!(scale_ > 0.f) || scale_ > 1000.f) return refuse("load scale must be above 0");
    if (text.size() > kMaxSkeletonBytes)
        return refuse("file too large (" + std::to_string(text.size()) + " bytes)");
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return refuse("not valid JSON");
    if (!doc.is_object()) return refuse("expected a JSON object at the top");
    // The order of these calls matters: slots look up bones, skins look up slots, and animations
    // look up both. Reading a section earlier would make its names appear missing.
    if (!readBones(doc)) return false;
    readSlots(doc);
    readSkins(doc);
    readAnimations(doc);
    flushFaults();
    return true;
}

// Bones may be listed in any order; they are stored parents first so one pass computes
// world transforms.
bool SkeletonLoader::readBones(const Json& doc) {
    bool wrongType = false;
    const Json* bones = findArray(doc, "bones", wrongType);
    if (!bones || bones->empty()) return refuse("\"bones\" must be a non-empty array");
    if (bones->size() > kMaxBones) return refuse("too many bones");

    // Bones are collected here in file order, with `parentNames` running parallel and `byName`
    // mapping a name to its file position. Nothing reaches data_ until every check has passed, so
    // a refused file adds no bones.
    std::vector<BoneData> read;
    std::vector<std::string> parentNames;
    std::unordered_map<std::string, int> byName;
    for (const Json& entry : *bones) {
        BoneData bone;
        std::string parent;
        const bool ok =
            entry.is_object() && readString(entry, "name", bone.name) &&
            readString(entry, "parent", parent) && readNumber(entry, "length", bone.length) &&
            readNumber(entry, "x", bone.x) && readNumber(entry, "y", bone.y) &&
            readNumber(entry, "rotation", bone.rotation) &&
            readNumber(entry, "scaleX", bone.scaleX) && readNumber(entry, "scaleY", bone.scaleY) &&
            readNumber(entry, "shearX", bone.shearX) && readNumber(entry, "shearY", bone.shearY);
        if (!ok)
            return refuse("bone " + std::to_string(read.size()) + " has a field of the wrong type");
        if (bone.name.empty())
            return refuse("bone " + std::to_string(read.size()) + " has no name");
        // emplace does not overwrite, so a second bone of the same name is detected here. It is
        // fatal because parents, slots and timelines refer to bones by name.
        if (!byName.emplace(bone.name, static_cast<int>(read.size())).second)
            return refuse("duplicate bone '" + bone.name + "'");
        // Only distances take the load scale; rotation, scale factors and shear do not depend on
        // the unit.
        bone.x *= scale_;
        bone.y *= scale_;
        bone.length *= scale_;
        read.push_back(std::move(bone));
        parentNames.push_back(std::move(parent));
    }
    // Parents are resolved in a second pass because a bone may be listed before its parent. An
    // empty parent name leaves -1, a root.
    std::vector<int> parentOf(read.size(), -1);
    for (size_t i = 0; i < read.size(); ++i) {
        if (parentNames[i].empty()) continue;
        auto it = byName.find(parentNames[i]);
        if (it == byName.end())
            return refuse("bone '" + read[i].name + "' names unknown parent '" + parentNames[i] +
                          "'");
        parentOf[i] = it->second;
    }
    // Depth-first ordering with the usual three colours; meeting a grey bone is a cycle.
    std::vector<int> state(read.size(), 0), order;
    order.reserve(read.size());
    for (size_t start = 0; start < read.size(); ++start) {
        std::vector<int> chain;
        // Climbs from `start` until it passes a root or meets a finished bone (state 2). State 1
        // marks bones on the present climb, so meeting one again means a loop; a bone that is its
        // own parent is caught on the second step.
        for (int b = static_cast<int>(start); b >= 0 && state[b] != 2; b = parentOf[b]) {
            if (state[b] == 1)
                return refuse("bone '" + read[b].name + "' is its own ancestor (parent cycle)");
            state[b] = 1;
            chain.push_back(b);
        }
        // The climb collected children before parents, so it is emitted backwards. For a file
        // listing hand, arm, root, the chain is 0, 1, 2 and the order becomes 2, 1, 0.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            state[*it] = 2;
            order.push_back(*it);
        }
    }
    // Inverse of `order`: from file position to stored position. In the hand, arm, root case it is
    // 2, 1, 0, so hand is stored at 2 with its parent arm at 1. Parent links must go through it,
    // as parentOf still holds file positions.
    std::vector<int> newIndex(read.size());
    for (size_t i = 0; i < order.size(); ++i) newIndex[order[i]] = static_cast<int>(i);
    for (int old : order) {
        BoneData bone = read[old];
        bone.index = static_cast<int>(data_.bones_.size());
        bone.parent = parentOf[old] >= 0 ? newIndex[parentOf[old]] : -1;
        data_.bones_.push_back(std::move(bone));
    }
    return true;
}

void SkeletonLoader::readSlots(const Json& doc) {
    bool wrongType = false;
    const Json* slots = findArray(doc, "slots", wrongType);
    if (wrongType) fault("\"slots\" is not an array");
    if (!slots) return;
    for (const Json& entry : *slots) {
        SlotData slot;
        std::string bone, blend = "normal";
        const bool ok = entry.is_object() && readString(entry, "name", slot.name) &&
                        readString(entry, "bone", bone) &&
                        readString(entry, "attachment", slot.attachment) &&
                        readString(entry, "blend", blend) && readColor(entry, slot.color) &&
                        (blend == "normal" || blend == "additive");
        // Any blend word other than the two known ones makes the slot malformed rather than
        // falling back to normal.
        if (!ok || slot.name.empty()) {
            fault("slot " + std::to_string(data_.slots_.size()) + " is malformed (skipped)");
            continue;
        }
        // A slot that gives no bone fails here too, since no stored bone has an empty name.
        slot.bone = data_.findBoneIndex(bone);
        if (slot.bone < 0) {
            fault("slot '" + slot.name + "' names missing bone '" + bone + "' (skipped)");
            continue;
        }
        if (data_.findSlotIndex(slot.name) >= 0) {
            fault("duplicate slot '" + slot.name + "' (first kept)");
            continue;
        }
        slot.blend = blend == "additive" ? SlotBlend::Additive : SlotBlend::Normal;
        // Taken after all the skips, so indices have no gaps and match positions in the vector. If
        // the second of three slots is skipped, the third gets index 1.
        slot.index = static_cast<int>(data_.slots_.size());
        data_.slots_.push_back(std::move(slot));
    }
}

void SkeletonLoader::readSkins(const Json& doc) {
    bool wrongType = false;
    const Json* skins = findArray(doc, "skins", wrongType);
    if (wrongType) fault("\"skins\" is not an array");
    if (!skins) return;
    for (const Json& entry : *skins) {
        std::string name;
        if (!entry.is_object() || !readString(entry, "name", name) || name.empty()) {
            fault("skin " + std::to_string(data_.skins_.size()) + " has no name (skipped)");
            continue;
        }
        // Tests only skins already stored; the current one is added at the end of its pass.
        if (data_.findSkin(name)) {
            fault("duplicate skin '" + name + "' (first kept)");
            continue;
        }
        auto skin = std::make_unique<Skin>(name);
        const Json* attachments = findArray(entry, "attachments", wrongType);
        // The skin is still stored, just without attachments, so it can be found by name.
        if (wrongType) fault("\"attachments\" of skin '" + name + "' is not an array");
        // The conditional yields a temporary copy of the array, which the range-for keeps alive
        // until the loop ends. References to `item` must not be kept beyond it.
        for (const Json& item : attachments ? *attachments : Json::array()) {
            RegionAttachment attachment;
            std::string slotName;
            const bool ok = item.is_object() && readString(item, "slot", slotName) &&
                            readString(item, "name", attachment.name) &&
                            readString(item, "region", attachment.regionName) &&
                            readNumber(item, "x", attachment.x) &&
                            readNumber(item, "y", attachment.y) &&
                            readNumber(item, "rotation", attachment.rotation) &&
                            readNumber(item, "scaleX", attachment.scaleX) &&
                            readNumber(item, "scaleY", attachment.scaleY) &&
                            readNumber(item, "width", attachment.width) &&
                            readNumber(item, "height", attachment.height) &&
                            readColor(item, attachment.color) && attachment.width >= 0.f &&
                            attachment.height >= 0.f;
            if (!ok || attachment.name.empty()) {
                fault("malformed attachment in skin '" + name + "' (skipped)");
                continue;
            }
            const int slot = data_.findSlotIndex(slotName);
            if (slot < 0) {
                fault("skin '" + name + "' attachment '" + attachment.name +
                      "' names missing slot '" + slotName + "' (skipped)");
                continue;
            }
            // An attachment that names no region uses its own name as the region name.
            if (attachment.regionName.empty()) attachment.regionName = attachment.name;
            // Without an atlas the region stays null and no fault is counted. With one, an unknown
            // region is a fault but the attachment is kept, so it can still be selected by name.
            attachment.region = atlas_ ? atlas_->findRegion(attachment.regionName) : nullptr;
            if (atlas_ && !attachment.region)
                fault("region '" + attachment.regionName + "' is not in atlas '" +
                      atlas_->getName() + "' (attachment draws nothing)");
            // A size left out is the region's untrimmed size; a whole-page region only
            // knows it once its picture is loaded.
            if (attachment.region && (!item.contains("width") || !item.contains("height"))) {
                // Each missing dimension is filled on its own, and before scaling. With a 64 by 32
                // region, a given width of 100 and load scale 0.5, the result is 50 by 16. A width
                // or height given as 0 counts as present and stays 0.
                Size size = attachment.region->originalSize;
                if (attachment.region->wholePage)
                    size = atlas_->getSourceRect(*attachment.region).size;
                if (!item.contains("width")) attachment.width = size.width;
                if (!item.contains("height")) attachment.height = size.height;
            }
            attachment.x *= scale_;
            attachment.y *= scale_;
            attachment.width *= scale_;
            attachment.height *= scale_;
            // Copied first because the attachment is moved away in the call below, and the fault
            // text still needs its name.
            const std::string attachmentName = attachment.name;
            if (!skin->addAttachment(slot, std::move(attachment)))
                fault("duplicate attachment '" + attachmentName + "' in skin '" + name +
                      "' (first kept)");
        }
        // The raw pointer stays valid after the move below and when the vector grows, because only
        // the unique_ptr moves, not the Skin it owns.
        if (name == SkeletonData::kDefaultSkinName) data_.defaultSkin_ = skin.get();
        data_.skins_.push_back(std::move(skin));
    }
}

void SkeletonLoader::readAnimations(const Json& doc) {
    bool wrongType = false;
    const Json* animations = findArray(doc, "animations", wrongType);
    if (wrongType) fault("\"animations\" is not an array");
    if (!animations) return;
    for (const Json& entry : *animations) readAnimation(entry);
}

void SkeletonLoader::readAnimation(const Json& entry) {
    std::string name;
    if (!entry.is_object() || !readString(entry, "name", name) || name.empty()) {
        fault("animation " + std::to_string(data_.animations_.size()) + " has no name (skipped)");
        return;
    }
    if (data_.findAnimation(name)) {
        fault("duplicate animation '" + name + "' (first kept)");
        return;
    }
    std::vector<BoneTimeline> boneTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    bool wrongType = false;
    const Json* timelines = findArray(entry, "timelines", wrongType);
    if (wrongType) fault("\"timelines\" of animation '" + name + "' is not an array");
    for (const Json& item : timelines ? *timelines : Json::array()) {
        std::string property, boneName, slotName;
        // Absent keys and keys of the wrong type both give null here and are reported alike as a
        // malformed timeline.
        const Json* keys = item.is_object() ? findArray(item, "keys", wrongType) : nullptr;
        if (!keys || !readString(item, "property", property) ||
            !readString(item, "bone", boneName) || !readString(item, "slot", slotName)) {
            fault("malformed timeline in animation '" + name + "' (skipped)");
            continue;
        }
        const std::string where = "animation '" + name + "' " + property + " timeline";
        // Attachment timelines target a slot and the other properties a bone, so they are handled
        // apart. Only the name that applies is looked up; the other may be left out.
        if (property == "attachment") {
            AttachmentTimeline timeline;
            timeline.slot = data_.findSlotIndex(slotName);
            if (timeline.slot < 0) {
                fault(where + " names missing slot '" + slotName + "' (skipped)");
                continue;
            }
            // Stays true for an empty key list, so such a timeline is dropped later without
            // counting as a fault.
            bool good = true;
            for (const Json& k : *keys) {
                // The contains() test must come before k["name"], because indexing a const JSON
                // object with an absent key is undefined. A null name leaves key.name empty.
                AttachmentKey key;
                // null or "" shows nothing.
                good =
                    k.is_object() && readNumber(k, "time", key.time) && key.time >= 0.f &&
                    (k.contains("name") && k["name"].is_null() ? true
                                                               : readString(k, "name", key.name));
                // One bad key discards the whole timeline, including the keys already read.
                if (!good) break;
                timeline.keys.push_back(std::move(key));
            }
            if (!good) {
                fault(where + " has a malformed key (skipped)");
                continue;
            }
            // Keys may be listed in any order. The stable sort keeps file order among keys with
            // equal times.
            std::stable_sort(
                timeline.keys.begin(), timeline.keys.end(),
                [](const AttachmentKey& a, const AttachmentKey& b) { return a.time < b.time; });
            if (!timeline.keys.empty()) attachmentTimelines.push_back(std::move(timeline));
            continue;
        }
        BoneTimeline timeline;
        // Stands in for values a key leaves out: 1 for scale, so an omitted axis keeps its size,
        // and 0 for the other properties.
        float defaultValue = 0.f;
        if (property == "rotate")
            timeline.property = BoneTimeline::Property::Rotate;
        else if (property == "translate")
            timeline.property = BoneTimeline::Property::Translate;
        else if (property == "scale")
            timeline.property = BoneTimeline::Property::Scale, defaultValue = 1.f;
        else if (property == "shear")
            timeline.property = BoneTimeline::Property::Shear;
        else {
            fault("animation '" + name + "' has a timeline of unknown property '" + property +
                  "' (skipped)");
            continue;
        }
        timeline.bone = data_.findBoneIndex(boneName);
        if (timeline.bone < 0) {
            fault(where + " names missing bone '" + boneName + "' (skipped)");
            continue;
        }
        const bool isRotate = timeline.property == BoneTimeline::Property::Rotate;
        // Only translations are distances. At load scale 0.5 a translate x of 10 is stored as 5,
        // while a rotate angle of 10 stays 10.
        const float valueScale =
            timeline.property == BoneTimeline::Property::Translate ? scale_ : 1.f;
        bool good = true;
        for (const Json& k : *keys) {
            BoneKey key;
            // Both values are preset, since a rotate key reads only `a` and leaves `b` at 0.
            key.a = key.b = defaultValue;
            good = k.is_object() && readNumber(k, "time", key.time) && key.time >= 0.f &&
                   (isRotate ? readNumber(k, "angle", key.a)
                             : readNumber(k, "x", key.a) && readNumber(k, "y", key.b)) &&
                   readCurve(k, key.curve);
            if (!good) break;
            key.a *= valueScale;
            key.b *= valueScale;
            timeline.keys.push_back(key);
        }
        if (!good) {
            fault(where + " has a malformed key (skipped)");
            continue;
        }
        std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                         [](const BoneKey& a, const BoneKey& b) { return a.time < b.time; });
        if (!timeline.keys.empty()) boneTimelines.push_back(std::move(timeline));
    }
    // The clip is stored even if all its timelines were skipped, so the animation can still be
    // found by name.
    data_.animations_.push_back(std::make_unique<AnimationClip>(name, std::move(boneTimelines),
                                                                std::move(attachmentTimelines)));
}

}  // namespace engine
