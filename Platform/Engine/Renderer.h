#pragma once
// The drawing service. Nodes submit textured, coloured triangles in world points; submissions
// that share texture, program and blend merge into one draw call. A submission may also join an
// earlier batch of its state when nothing batched since then overlaps it, so interleaved pictures
// that do not cover each other (a row of buttons and their labels) still draw in one call each;
// what overlaps keeps its order. Backends (GL ES 2, null) only issue the batches, so both count
// draw calls the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

namespace engine {

// GL blend factor values, kept as plain numbers so nothing here needs GL headers.
enum BlendFactor : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColor = 0x0300,
    kBlendOneMinusSrcColor = 0x0301,
    kBlendSrcAlpha = 0x0302,
    kBlendOneMinusSrcAlpha = 0x0303,
    kBlendDstAlpha = 0x0304,
    kBlendOneMinusDstAlpha = 0x0305,
    kBlendDstColor = 0x0306,
    kBlendOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    uint32_t src = kBlendOne;
    uint32_t dst = kBlendOneMinusSrcAlpha;
    static constexpr BlendFunc premultiplied() { return {kBlendOne, kBlendOneMinusSrcAlpha}; }
    static constexpr BlendFunc straight() { return {kBlendSrcAlpha, kBlendOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kBlendSrcAlpha, kBlendOne}; }
    static constexpr BlendFunc disabled() { return {kBlendOne, kBlendZero}; }
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

struct Vertex {
    float x = 0, y = 0;  // world points
    float u = 0, v = 0;  // texture coordinates
    Color4B color;
};

// Backend handles: 0 means none (untextured or the default program).
using TextureHandle = uint32_t;
using ProgramHandle = uint32_t;

struct DrawBatch {
    TextureHandle texture = 0;
    ProgramHandle program = 0;
    BlendFunc blend;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned triangles = 0;
    unsigned quads = 0;  // quads submitted
    unsigned culled = 0;  // nodes skipped as off-screen (counted by the nodes)
};

class Renderer {
public:
    virtual ~Renderer();

    virtual bool isNull() const = 0;

    // Frame bracket. The viewport is the window in points.
    virtual void beginFrame(const Size& viewport, const Color4F& clearColor);
    virtual void endFrame();

    // Four vertices: bottom-left, bottom-right, top-left, top-right.
    void submitQuad(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex quad[4]);
    void submitTriangles(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex* vertices,
                         size_t vertexCount, const uint16_t* indices, size_t indexCount);
    // Issues whatever is batched, in order.
    void flush();

    // Scissor clipping in world points; nested rectangles intersect.
    void pushScissor(const Rect& worldRect);
    void popScissor();
    bool isScissorActive() const { return !mScissorStack.empty(); }

    // What lies outside this rectangle may be culled.
    const Rect& getCullRect() const { return mCullRect; }
    void setCullRect(const Rect& r) { mCullRect = r; }

    const RenderStats& frameStats() const { return mFrame; }
    const RenderStats& lastFrameStats() const { return mLast; }
    RenderStats& mutableFrameStats() { return mFrame; }

    // Texture storage. RGBA8 pixels, rows bottom to top as GL expects them unless flipped.
    virtual TextureHandle createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void updateTexture(TextureHandle tex, int width, int height, const uint8_t* rgba) = 0;
    // Replaces a region of a texture (x, y from its first row); false when the renderer cannot,
    // and then nothing shares a texture through an atlas page.
    virtual bool updateTextureRegion(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) {
        (void)tex, (void)x, (void)y, (void)width, (void)height, (void)rgba;
        return false;
    }
    virtual void deleteTexture(TextureHandle tex) = 0;
    // Sampling mode of a texture: linear (true) or nearest, clamped or repeating.
    virtual void setTextureParameters(TextureHandle tex, bool linear, bool repeat) = 0;

    // Shader programs: the vertex program is the standard one unless given.
    // Returns 0 and logs the compiler's message when it fails.
    virtual ProgramHandle createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& name) = 0;
    virtual void deleteProgram(ProgramHandle p) = 0;
    // A uniform for the next draws with this program (values kept until changed).
    virtual void setUniform(ProgramHandle p, const std::string& name, const float* values, int count) = 0;
    virtual void setUniformTexture(ProgramHandle p, const std::string& name, int unit, TextureHandle tex) = 0;

    // Render targets: drawing goes into the texture until endRenderTarget.
    virtual bool beginRenderTarget(TextureHandle tex, int width, int height, const Color4F* clear) = 0;
    virtual void endRenderTarget() = 0;
    // Reads back RGBA pixels of the current target (bottom row first); false when not possible.
    virtual bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) = 0;

protected:
    virtual void issueDraw(const DrawBatch& batch) = 0;
    virtual void applyScissor(bool enabled, const Rect& rect) = 0;

    // Whether anything batched and not yet issued draws with this texture or program.
    bool batchedUsesTexture(TextureHandle tex) const;
    bool batchedUsesProgram(ProgramHandle prog) const;

    // Batches not yet issued, in drawing order: the first mPendingCount entries of mPending (the
    // rest keep their storage for later frames), with the bounds of what each one covers.
    std::vector<DrawBatch> mPending;
    // Per pending batch: the bounds of all its pieces, and those of each piece while there are
    // few (a batch of many pieces is tested by its bounds alone).
    struct PendingArea {
        Rect bounds;
        std::vector<Rect> pieces;
        bool coarse = false;
        bool overlaps(const Rect& r) const;
        void reset(const Rect& r);
        void add(const Rect& r);
    };
    std::vector<PendingArea> mPendingBounds;
    size_t mPendingCount = 0;
    std::vector<Rect> mScissorStack;
    Rect mCullRect{0, 0, 1280, 720};
    RenderStats mFrame;
    RenderStats mLast;
    Size mViewport{1280, 720};
};

// Draws nothing but counts what would be drawn, so logic tests can assert on it.
class NullRenderer : public Renderer {
public:
    bool isNull() const override { return true; }
    TextureHandle createTexture(int width, int height, const uint8_t* rgba) override;
    void updateTexture(TextureHandle, int, int, const uint8_t*) override {}
    bool updateTextureRegion(TextureHandle, int, int, int, int, const uint8_t*) override { return true; }
    void deleteTexture(TextureHandle) override {}
    void setTextureParameters(TextureHandle, bool, bool) override {}
    ProgramHandle createProgram(const std::string&, const std::string&, const std::string&) override;
    void deleteProgram(ProgramHandle) override {}
    void setUniform(ProgramHandle, const std::string&, const float*, int) override {}
    void setUniformTexture(ProgramHandle, const std::string&, int, TextureHandle) override {}
    bool beginRenderTarget(TextureHandle, int, int, const Color4F*) override { return true; }
    void endRenderTarget() override {}
    bool readPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }

    const std::vector<DrawBatch>& issued() const { return mIssued; }
    // Keep a copy of each batch issued (off by default; tests turn it on).
    void setRecordBatches(bool on) { mRecord = on; }
    void clearIssued() { mIssued.clear(); }

protected:
    void issueDraw(const DrawBatch& batch) override;
    void applyScissor(bool, const Rect&) override {}

private:
    uint32_t mNextHandle = 1;
    bool mRecord = false;
    std::vector<DrawBatch> mIssued;
};

}  // namespace engine
