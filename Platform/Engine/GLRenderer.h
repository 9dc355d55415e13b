#pragma once
// The OpenGL ES 2.0 backend. Batching happens in Renderer; this issues each batch as one draw
// call from a streaming vertex and index buffer. Handles are our own numbers mapped to GL names,
// so they stay valid across a lost context: contextRestored() rebuilds programs and empty texture
// storage under the same handles, and TextureCache::reloadAllTextures() refills the pictures.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Renderer.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    // Needs a current GL ES 2 context. False (with a log line) when the standard program or the
    // buffers cannot be made.
    bool init();
    bool isNull() const override { return false; }

    // The framebuffer that stands for the window (0 for a real window surface; the host's
    // offscreen framebuffer for headless drawing). Unless set, init() takes the one bound then.
    void setDefaultFramebuffer(uint32_t fbo) {
        mDefaultFramebuffer = fbo;
        mDefaultFramebufferSet = true;
    }
    uint32_t getDefaultFramebuffer() const { return mDefaultFramebuffer; }

    void beginFrame(const Size& viewport, const Color4F& clearColor) override;
    void endFrame() override;

    TextureHandle createTexture(int width, int height, const uint8_t* rgba) override;
    // rgba may be null: the texture gets undefined (render target) storage of the new size.
    void updateTexture(TextureHandle tex, int width, int height, const uint8_t* rgba) override;
    bool updateTextureRegion(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) override;
    void deleteTexture(TextureHandle tex) override;
    void setTextureParameters(TextureHandle tex, bool linear, bool repeat) override;

    // Custom fragment sources may leave out the default float precision; it is added for them.
    ProgramHandle createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                const std::string& name) override;
    // An attribute of the standard vertex program and the location a program links it at.
    struct AttributeLocation {
        std::string name;
        uint32_t location = 0;
    };
    static constexpr const char* kAttributePosition = "a_position";
    static constexpr const char* kAttributeTexCoord = "a_texCoord";
    static constexpr const char* kAttributeColor = "a_color";
    // As above, linked with these attribute locations instead of the standard ones (position 0,
    // texture coordinate 1, colour 2). Rebuilds after a lost context keep them, and batched draws
    // with the program feed each attribute at its location.
    ProgramHandle createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                const std::string& name, const std::vector<AttributeLocation>& attributes);
    // The GL name behind a program handle (0 when none).
    uint32_t glProgramName(ProgramHandle p) const;
    // For code drawing with raw GL beside the batcher: issues what is batched, makes the program
    // current, sets its u_MVPMatrix to the current target's projection times 'model' (column-major
    // 4x4, null for none) and its stored uniforms. False when the program is unknown or there is
    // no context. Call resetStateCache() when the raw drawing is done.
    bool useProgramForRawDraw(ProgramHandle p, const float* model);
    void deleteProgram(ProgramHandle p) override;
    // 1 to 4 floats set a float to vec4, 9 a mat3, 16 a mat4; other counts set a float array.
    void setUniform(ProgramHandle p, const std::string& name, const float* values, int count) override;
    // Texture units from 1 up; unit 0 carries each batch's own texture.
    void setUniformTexture(ProgramHandle p, const std::string& name, int unit, TextureHandle tex) override;

    bool beginRenderTarget(TextureHandle tex, int width, int height, const Color4F* clear) override;
    void endRenderTarget() override;
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) override;

    // The context is gone: forget every GL name without touching GL.
    void contextLost();
    // A new context is current: rebuild programs, buffers and (empty) texture storage under the
    // same handles. Pictures come back through TextureCache::reloadAllTextures().
    bool contextRestored();
    bool isContextLost() const { return mLost; }

    // Someone else drew with GL: forget what we believe is bound.
    void resetStateCache();

    static const char* standardVertexSource();
    static const char* standardFragmentSource();
    // The GL name behind a handle (0 when none), for code that mixes in raw GL.
    uint32_t glTextureName(TextureHandle tex) const;

protected:
    void issueDraw(const DrawBatch& batch) override;
    void applyScissor(bool enabled, const Rect& rect) override;

private:
    struct TextureRecord {
        uint32_t name = 0;
        uint32_t framebuffer = 0;
        int width = 0;
        int height = 0;
        bool linear = true;
        bool repeat = false;
    };
    struct UniformValue {
        std::vector<float> values;
        int unit = -1;  // >= 0 for a sampler
        TextureHandle texture = 0;
        int location = -2;  // -2: not looked up yet
        bool dirty = true;
    };
    struct ProgramRecord {
        std::string vertexSource;
        std::string fragmentSource;
        std::string label;
        std::vector<AttributeLocation> attributes;  // empty: the standard locations
        uint32_t name = 0;
        uint32_t positionLocation = 0;
        uint32_t texCoordLocation = 1;
        uint32_t colorLocation = 2;
        int mvpLocation = -1;
        unsigned projectionSerial = 0;
        std::map<std::string, UniformValue> uniforms;
    };
    struct TargetState {
        uint32_t framebuffer = 0;
        Size viewport;
        Rect cullRect;
    };

    bool createBuffersAndWhite();
    uint32_t compileAndLink(const std::string& vs, const std::string& fs, const std::string& label,
                            const std::vector<AttributeLocation>* attributes = nullptr);
    bool buildProgram(ProgramRecord& rec);
    void allocateStorage(TextureRecord& rec, const uint8_t* rgba);
    void applyTextureParameters(TextureRecord& rec);
    void bindTexture0(uint32_t name);
    void setProjection(float width, float height);
    void applyUniforms(ProgramRecord& rec);
    void flushIfUsing(TextureHandle tex);
    bool batchUsesProgram(ProgramHandle p) const;
    void bindFramebufferAndViewport(uint32_t fbo, const Size& viewport);

    bool mLost = false;
    bool mReady = false;
    bool mNpotRepeat = false;
    uint32_t mDefaultFramebuffer = 0;
    bool mDefaultFramebufferSet = false;
    uint32_t mWhite = 0;
    uint32_t mVbo = 0;
    uint32_t mIbo = 0;
    TextureHandle mNextTexture = 1;
    ProgramHandle mNextProgram = 1;
    std::unordered_map<TextureHandle, TextureRecord> mTextures;
    std::unordered_map<ProgramHandle, ProgramRecord> mPrograms;  // 0 is the standard program
    std::vector<TargetState> mTargets;
    uint32_t mCurrentFramebuffer = 0;
    Size mCurrentViewport{1280, 720};
    float mProjection[16] = {};
    unsigned mProjectionSerial = 1;

    // What we believe GL has bound; 0xffffffff when unknown.
    uint32_t mBoundProgram = 0xffffffffu;
    uint32_t mBoundTexture = 0xffffffffu;
    BlendFunc mBoundBlend{0xffffffffu, 0xffffffffu};
};

}  // namespace engine
