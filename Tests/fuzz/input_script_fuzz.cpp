// Any bytes as the desktop host's --script file: parsed inputs must be in frame order and within
// the limits the parser promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    InputScript script;
    std::vector<std::string> errors;
    const bool ok = script.parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    if (!ok && !script.empty()) __builtin_trap();
    if (errors.size() > InputScript::kMaxErrors + 1) __builtin_trap();
    long previous = -1;
    for (const ScriptInput& input : script.inputs()) {
        if (input.frame < previous || input.frame > InputScript::kMaxFrame) __builtin_trap();
        previous = input.frame;
    }
    return 0;
}
