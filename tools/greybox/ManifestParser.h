// Reads one picture manifest ({"pictures":[...]}, see docs/content-format.md) into
// picture descriptions, expanding "%d" patterns over their ranges. Every fault is reported as one
// message naming the file and the entry; nothing is half accepted.
#pragma once

#include <string>
#include <vector>

#include "GreyboxPicture.h"

namespace greybox {

struct ManifestResult {
    std::vector<GreyboxPicture> pictures;
    std::vector<std::string> warnings;  // accepted, but probably a mistake
    std::string error;                  // empty when the manifest was read
    bool ok() const { return error.empty(); }
};

class ManifestParser {
public:
    // Largest picture side and number of pictures one pattern may produce.
    static constexpr int kMaxSide = 8192;
    static constexpr int kMaxRange = 10000;

    // `sourceName` prefixes every message (usually the manifest's file name).
    static ManifestResult parse(const std::string& text, const std::string& sourceName);

    // The number of "%d" conversions in `pattern` ("%%" is a literal percent sign, "%0Nd"
    // pads); -1 when it holds any other conversion.
    static int countConversions(const std::string& pattern);
    // `pattern` with its one conversion replaced by `number`.
    static std::string expand(const std::string& pattern, int number);
};

}  // namespace greybox
