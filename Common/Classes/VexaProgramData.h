#pragma once
// One entry of the program registry: a named program and the function that builds it, run
// again on the same program object whenever the GL context has been recreated.
#include <string>

class VexaShaderProgram;

using VexaProgramReload = void (*)(VexaShaderProgram* program);

struct VexaProgramData {
    std::string name;
    VexaShaderProgram* program = nullptr;  // the registry's reference
    VexaProgramReload reload = nullptr;
};
