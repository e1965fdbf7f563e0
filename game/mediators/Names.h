// Picture and node names: the rooms build them from printf patterns with one number and
// pick them apart by the words they contain.
#pragma once

#include <cstdio>
#include <iterator>
#include <string>

// `pattern` with its one %d filled by n ("_hair%d_dressup.png").
inline std::string numbered(const char* pattern, int n) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

inline bool contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// A name as a room's table matches it: the whole name, or a part of it.
inline bool nameMatches(const std::string& name, const char* pattern, bool whole) {
    return whole ? name == pattern : contains(name, pattern);
}

// The first row of `rows` (each with `name` and `whole`) that matches `name`, or null.
template <class Rows>
auto firstMatch(const Rows& rows, const std::string& name) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows)
        if (nameMatches(name, row.name, row.whole)) return &row;
    return nullptr;
}
