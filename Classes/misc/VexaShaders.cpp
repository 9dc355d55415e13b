/*
 * Turns fragment files into linked programs and registers the shared ones under their names. Each
 * table row pairs a name with a function that fills in a program object, and that same function
 * serves both the first build and a later rebuild. All of them go through
 * buildProgramFromFragmentFile, which fixes the attribute positions that ShaderPassQuad relies on
 * when it draws. GL errors are logged along the way without stopping the build.
 */
#include "VexaShaders.h"

#include <GLES2/gl2.h>

#include "Director.h"
#include "Files.h"
#include "GLRenderer.h"
#include "Log.h"
#include "VexaProgramRegistry.h"
#include "VexaShaderProgram.h"

namespace {

struct ShaderRow {
    const char* name;
    VexaProgramReload reload;
};

// The names are the registry keys, so renaming one also means changing the code that looks it up.
const ShaderRow kShaderRows[] = {
    {"brightpass", &VexaShaders::reloadShader_brightPass},
    {"blurx", &VexaShaders::reloadShader_blurX},
    {"blury", &VexaShaders::reloadShader_blurY},
    {"default", &VexaShaders::reloadShader_default},
    {"blur", &VexaShaders::reloadShader_blur},
};

bool onGLRenderer() {
    // The cast gives null for a renderer that is not GL, which counts as having no context.
    auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance().getRenderer());
    return gl && !gl->isContextLost();
}

}  // namespace

void VexaShaders::checkGLError(const char* file, const char* function, int line) {
    // Without a GL context there is nothing to ask.
    if (!onGLRenderer()) return;
    // glGetError reports and clears a recorded error, which may come from a GL call made well
    // before this check.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) engine::logf(engine::LogPriority::Error, "OpenGL error 0x%04X in %s %s %d\n", error, file, function, line);
}

bool VexaShaders::buildProgramFromFragmentFile(VexaShaderProgram* program, const std::string& fragmentFile) {
    if (!program) return false;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(fragmentFile);
    std::string source;
    // An unreadable file is only logged; the steps below still run and the return value comes from
    // linking.
    if (fullPath.empty() || !files.getStringFromFile(fullPath, source))
        ENGINE_LOG_ERROR("shader: cannot read '%s'", fragmentFile.c_str());
    program->initWithSources(std::string(), source, fragmentFile);
    VEXA_CHECK_GL_ERROR();
    // Attribute bindings take effect at the next link, so they must come before it. The numbers
    // must match the location constants in ShaderPassQuad.
    program->bindAttribLocation(engine::GLRenderer::kAttributePosition, 0);
    program->bindAttribLocation(engine::GLRenderer::kAttributeColor, 1);
    program->bindAttribLocation(engine::GLRenderer::kAttributeTexCoord, 2);
    VEXA_CHECK_GL_ERROR();
    bool linked = program->link();
    VEXA_CHECK_GL_ERROR();
    // Uniform locations are assigned by linking, so they are read after it.
    program->updateUniforms();
    VEXA_CHECK_GL_ERROR();
    return linked;
}

void VexaShaders::reloadShader_brightPass(VexaShaderProgram* program) {
    ENGINE_LOG("Reloading shader: bright pass");
    buildProgramFromFragmentFile(program, "misc/frag_bright_pass.csh");
}

void VexaShaders::reloadShader_blurX(VexaShaderProgram* program) {
    ENGINE_LOG("Reloading shader: blur X");
    buildProgramFromFragmentFile(program, "misc/frag_blur_hor.csh");
}

void VexaShaders::reloadShader_blurY(VexaShaderProgram* program) {
    ENGINE_LOG("Reloading shader: blur Y");
    buildProgramFromFragmentFile(program, "misc/frag_blur_vert.csh");
}

void VexaShaders::reloadShader_default(VexaShaderProgram* program) {
    ENGINE_LOG("Reloading shader: default");
    buildProgramFromFragmentFile(program, "misc/frag_normal.csh");
}

void VexaShaders::reloadShader_blur(VexaShaderProgram* program) {
    ENGINE_LOG("Reloading shader: blur generic");
    buildProgramFromFragmentFile(program, "misc/frag_blur.csh");
}

void VexaShaders::initAllShaders() {
    VexaProgramRegistry& registry = VexaProgramRegistry::getInstance();
    for (const ShaderRow& row : kShaderRows) {
        VexaShaderProgram* program = VexaShaderProgram::create();
        // Built before it is registered, so the registry receives a program that has already been
        // through its build.
        row.reload(program);
        // The registry keeps its own reference; the creation one goes back to the pool.
        registry.addVexaProgram(program, row.name, row.reload);
    }
}
