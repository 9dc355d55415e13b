#include "Renderer.h"

#include <algorithm>

namespace engine {

Renderer::~Renderer() = default;

void Renderer::beginFrame(const Size& viewport, const Color4F& clearColor) {
    (void)clearColor;
    mViewport = viewport;
    mCullRect = {0, 0, viewport.width, viewport.height};
    mFrame = RenderStats{};
    mBatch.vertices.clear();
    mBatch.indices.clear();
}

void Renderer::endFrame() {
    flush();
    while (!mScissorStack.empty()) popScissor();
    mLast = mFrame;
}

void Renderer::submitQuad(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex quad[4]) {
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    submitTriangles(tex, prog, blend, quad, 4, kQuadIndices, 6);
    ++mFrame.quads;
}

void Renderer::submitTriangles(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex* vertices,
                               size_t vertexCount, const uint16_t* indices, size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    bool sameState = mBatch.texture == tex && mBatch.program == prog && mBatch.blend == blend;
    if (!mBatch.vertices.empty() && (!sameState || mBatch.vertices.size() + vertexCount > 65535)) flush();
    if (mBatch.vertices.empty()) {
        mBatch.texture = tex;
        mBatch.program = prog;
        mBatch.blend = blend;
    }
    auto base = static_cast<uint16_t>(mBatch.vertices.size());
    mBatch.vertices.insert(mBatch.vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) mBatch.indices.push_back(static_cast<uint16_t>(base + indices[i]));
}

void Renderer::flush() {
    if (mBatch.vertices.empty()) return;
    ++mFrame.drawCalls;
    mFrame.triangles += static_cast<unsigned>(mBatch.indices.size() / 3);
    issueDraw(mBatch);
    mBatch.vertices.clear();
    mBatch.indices.clear();
}

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    Rect r = worldRect;
    if (!mScissorStack.empty()) {
        const Rect& p = mScissorStack.back();
        float x0 = std::max(p.minX(), r.minX()), y0 = std::max(p.minY(), r.minY());
        float x1 = std::min(p.maxX(), r.maxX()), y1 = std::min(p.maxY(), r.maxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    mScissorStack.push_back(r);
    applyScissor(true, r);
}

void Renderer::popScissor() {
    if (mScissorStack.empty()) return;
    flush();
    mScissorStack.pop_back();
    if (mScissorStack.empty())
        applyScissor(false, {});
    else
        applyScissor(true, mScissorStack.back());
}

TextureHandle NullRenderer::createTexture(int, int, const uint8_t*) { return mNextHandle++; }

ProgramHandle NullRenderer::createProgram(const std::string&, const std::string&, const std::string&) {
    return mNextHandle++;
}

void NullRenderer::issueDraw(const DrawBatch& batch) {
    if (mRecord) mIssued.push_back(batch);
}

}  // namespace engine
