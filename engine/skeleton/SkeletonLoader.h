// Reads our JSON skeleton format into a SkeletonData. Structural faults (not JSON, no
// bones, unnamed or duplicate bones, unknown or cyclic parents) refuse the file; a bad
// slot, attachment or timeline is skipped. Either way the file gets one log line naming
// it and its first fault (with a count of any further ones).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class Atlas;
class SkeletonData;

class SkeletonLoader {
public:
    SkeletonLoader(SkeletonData& data, Atlas* atlas, float scale, std::string label);
    bool load(std::string_view text);

private:
    using Json = nlohmann::json;

    bool readBones(const Json& doc);
    void readSlots(const Json& doc);
    void readSkins(const Json& doc);
    void readAnimations(const Json& doc);
    void readAnimation(const Json& entry);
    // Records a skipped item; only the first is spelled out in the log.
    void fault(const std::string& what);
    bool refuse(const std::string& what);
    void flushFaults();

    SkeletonData& data_;
    Atlas* atlas_;
    float scale_;
    std::string label_;
    std::string firstFault_;
    int faultCount_ = 0;
};

}  // namespace engine
