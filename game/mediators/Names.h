// Picture and node names: the rooms build them from printf patterns with one number and
// pick them apart by the words they contain.
#pragma once

#include <cstdio>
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
