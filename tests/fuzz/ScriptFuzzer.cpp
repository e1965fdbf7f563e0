// Feeds arbitrary text to the script parser (every command, node paths included) and each
// line on its own to the node-path parser.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "hosts/script/NodePath.h"
#include "hosts/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)script::parseScript(text, "fuzz.txt");
    std::istringstream lines(text);
    std::string line, error;
    while (std::getline(lines, line)) (void)script::NodePath::parse(line, error);
    return 0;
}
