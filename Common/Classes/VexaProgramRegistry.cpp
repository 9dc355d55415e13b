/*
 * Maps names to programs and holds one reference on each, taken in addVexaProgram and given back
 * only by removeAllVexaPrograms.
 */
#include "VexaProgramRegistry.h"

#include "Log.h"

VexaProgramRegistry& VexaProgramRegistry::getInstance() {
    static VexaProgramRegistry instance;
    return instance;
}

// At exit the Director and the renderer may be gone before us; the programs go with the process.
VexaProgramRegistry::~VexaProgramRegistry() = default;

bool VexaProgramRegistry::addVexaProgram(VexaShaderProgram* program, const std::string& name,
                                         VexaProgramReload reload) {
    if (!program) {
        ENGINE_REPORT("addVexaProgram without a program");
        return false;
    }
    // Checked before retain, so a refused duplicate gains no reference and its reload function is
    // dropped.
    if (mPrograms.count(name)) return false;
    program->retain();
    mPrograms[name] = VexaProgramData{name, program, reload};
    return true;
}

VexaShaderProgram* VexaProgramRegistry::getVexaProgram(const std::string& name) const {
    auto it = mPrograms.find(name);
    // The pointer is lent without a retain; a caller keeping it beyond removeAllVexaPrograms needs
    // its own reference.
    return it == mPrograms.end() ? nullptr : it->second.program;
}

void VexaProgramRegistry::reloadVexaPrograms() {
    ENGINE_LOG("Reloading Vexa Shaders!!!");
    for (auto& kv : mPrograms) {
        VexaProgramData& data = kv.second;
        ENGINE_LOG("Reloading shader: %s", data.name.c_str());
        // reset also clears the sources and attributes, so the reload function must supply them
        // again and link. With no reload function the program stays empty.
        data.program->reset();
        if (data.reload) data.reload(data.program);
    }
}

void VexaProgramRegistry::removeAllVexaPrograms() {
    for (auto& kv : mPrograms) kv.second.program->release();
    mPrograms.clear();
}
