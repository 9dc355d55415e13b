#pragma once
// A shader program that keeps its identity while its GL side is thrown away and built again,
// so sprites holding it stay valid across a lost context. Set it up like a GL program: sources,
// attribute locations, link, uniforms. It lives on the Director's renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "GLRenderer.h"
#include "Ref.h"
#include "Renderer.h"

class VexaShaderProgram : public engine::Ref {
public:
    // An empty program, autoreleased.
    static VexaShaderProgram* create();
    VexaShaderProgram() = default;
    ~VexaShaderProgram() override;
    bool init() { return true; }

    // An empty vertex source means the engine's standard position-texture-colour vertex program.
    // The label names the program in log lines. False (quietly: the caller knows why) when the
    // fragment source is empty.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& label);
    // Takes effect at the next link().
    void bindAttribLocation(const std::string& attribute, uint32_t location);
    // Builds the program on the Director's renderer; false (with the compiler's log line) when it
    // does not compile or link, or there is no renderer.
    bool link();
    // Reads the locations of the engine's built-in uniforms (the matrix and the texture sampler).
    void updateUniforms();
    // Drops the GL side and the set-up; the object stays, ready to be set up again.
    void reset();

    bool isLinked() const { return mHandle != 0; }
    engine::ProgramHandle getHandle() const { return mHandle; }
    engine::Renderer* getRenderer() const { return mRenderer; }
    // The GL program name, 0 when not linked or not on the GL renderer.
    uint32_t getGLName() const;
    // -1 when the program does not have the uniform, is not linked or not on the GL renderer.
    int getUniformLocation(const std::string& uniform) const;
    int getMatrixUniformLocation() const { return mMatrixLocation; }
    int getSamplerUniformLocation() const { return mSamplerLocation; }
    const std::vector<engine::GLRenderer::AttributeLocation>& getAttributeLocations() const { return mAttributes; }

    // Makes the program current for raw GL drawing with the built-in matrix set to the current
    // target's projection times 'model' (column-major 4x4, null for none). False when it cannot.
    bool use(const float* model) const;

private:
    // The GL renderer the program lives on, or null.
    engine::GLRenderer* glRenderer() const;
    void dropProgram();

    std::string mVertexSource;
    std::string mFragmentSource;
    std::string mLabel;
    std::vector<engine::GLRenderer::AttributeLocation> mAttributes;
    engine::ProgramHandle mHandle = 0;
    engine::Renderer* mRenderer = nullptr;
    int mMatrixLocation = -1;
    int mSamplerLocation = -1;
};
