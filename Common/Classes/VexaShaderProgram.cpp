/*
 * Wraps one linked program of the current renderer. initWithSources and bindAttribLocation only
 * store what link later hands to the renderer, and updateUniforms reads the locations from the
 * linked result, so they are called in that order. The handle counts only while the renderer that
 * made it is still the Director's current one.
 */
#include "VexaShaderProgram.h"

#include <GLES2/gl2.h>

#include "Director.h"
#include "Log.h"

VexaShaderProgram* VexaShaderProgram::create() {
    return engine::createAutoreleased<VexaShaderProgram>();
}

VexaShaderProgram::~VexaShaderProgram() {
    dropProgram();
}

void VexaShaderProgram::dropProgram() {
    // A renderer other than the current one may be gone already; its programs went with it.
    if (mHandle && mRenderer && mRenderer == engine::Director::getInstance().getRenderer())
        mRenderer->deleteProgram(mHandle);
    mHandle = 0;
    mRenderer = nullptr;
    // GL ignores uniform writes to location -1, so old locations can't reach a different program.
    // After every link they must be fetched again with updateUniforms.
    mMatrixLocation = -1;
    mSamplerLocation = -1;
}

bool VexaShaderProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& label) {
    mVertexSource = vertexSource;
    mFragmentSource = fragmentSource;
    mLabel = label;
    return !fragmentSource.empty();
}

// Takes effect at the next link. Binding one attribute to 0 and then to 3 leaves a single entry
// with 3.
void VexaShaderProgram::bindAttribLocation(const std::string& attribute, uint32_t location) {
    for (auto& a : mAttributes) {
        if (a.name == attribute) {
            a.location = location;
            return;
        }
    }
    mAttributes.push_back({attribute, location});
}

bool VexaShaderProgram::link() {
    dropProgram();
    engine::Renderer* r = engine::Director::getInstance().getRenderer();
    if (!r) {
        ENGINE_LOG_ERROR("shader program '%s': no renderer to link on", mLabel.c_str());
        return false;
    }
    if (mFragmentSource.empty()) return false;
    auto* gl = dynamic_cast<engine::GLRenderer*>(r);
    // Only the GL renderer is given the attribute locations; any other builds from the sources and
    // label alone.
    mHandle = gl ? gl->createProgram(mVertexSource, mFragmentSource, mLabel, mAttributes)
                 : r->createProgram(mVertexSource, mFragmentSource, mLabel);
    if (mHandle) mRenderer = r;
    return mHandle != 0;
}

engine::GLRenderer* VexaShaderProgram::glRenderer() const {
    // The pointer is compared before the cast because dynamic_cast on a renderer already destroyed
    // would be undefined behaviour.
    if (!mHandle || !mRenderer || mRenderer != engine::Director::getInstance().getRenderer()) return nullptr;
    auto* gl = dynamic_cast<engine::GLRenderer*>(mRenderer);
    return gl && !gl->isContextLost() ? gl : nullptr;
}

uint32_t VexaShaderProgram::getGLName() const {
    engine::GLRenderer* gl = glRenderer();
    return gl ? gl->glProgramName(mHandle) : 0;
}

int VexaShaderProgram::getUniformLocation(const std::string& uniform) const {
    uint32_t name = getGLName();
    // Name 0 means no usable program, so GL isn't asked; -1 is also GL's own answer for a uniform
    // the program doesn't use.
    return name ? glGetUniformLocation(name, uniform.c_str()) : -1;
}

void VexaShaderProgram::updateUniforms() {
    mMatrixLocation = getUniformLocation("u_MVPMatrix");
    mSamplerLocation = getUniformLocation("u_texture");
}

// The label survives. Until initWithSources is called again, link fails on the empty fragment
// source.
void VexaShaderProgram::reset() {
    dropProgram();
    mVertexSource.clear();
    mFragmentSource.clear();
    mAttributes.clear();
}

bool VexaShaderProgram::use(const float* model) const {
    engine::GLRenderer* gl = glRenderer();
    // False means that nothing was bound, so the caller must skip its draw.
    return gl && gl->useProgramForRawDraw(mHandle, model);
}
