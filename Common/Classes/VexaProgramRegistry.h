#pragma once
// Shader programs by name, kept beside the engine's own programs and rebuilt in place after the
// GL context has been recreated. Main (GL) thread only.
#include <map>
#include <string>

#include "VexaProgramData.h"
#include "VexaShaderProgram.h"

class VexaProgramRegistry {
public:
    static VexaProgramRegistry& getInstance();
    ~VexaProgramRegistry();
    VexaProgramRegistry(const VexaProgramRegistry&) = delete;
    VexaProgramRegistry& operator=(const VexaProgramRegistry&) = delete;

    // Registers and retains a program. A name already present keeps its first entry; false then.
    bool addVexaProgram(VexaShaderProgram* program, const std::string& name, VexaProgramReload reload);
    // The registered program, or null.
    VexaShaderProgram* getVexaProgram(const std::string& name) const;
    size_t size() const { return mPrograms.size(); }

    // After the engine has rebuilt its own programs on a new context: resets every entry's
    // program and runs its reload function on it, in name order.
    void reloadVexaPrograms();
    // Releases every entry (for shutdown and tests; the renderer may already be gone).
    void removeAllVexaPrograms();

private:
    VexaProgramRegistry() = default;
    std::map<std::string, VexaProgramData> mPrograms;
};
