/*
 * Collects submitted triangles into batches of equal texture, program and blend, and passes them
 * to the backend's issueDraw() when flushed. A submission may join an earlier batch if nothing
 * batched in between overlaps it, which saves draw calls without changing the picture. Each
 * pending batch has an area record at the same index for that test. Changing the scissor flushes
 * first, so triangles are drawn under the rectangle they were submitted with. Slots past
 * mPendingCount are emptied batches kept for reuse.
 */
#include "Renderer.h"

#include <algorithm>

namespace engine {

Renderer::~Renderer() = default;

namespace {

// How many batches back a submission looks for one of its state.
constexpr size_t kLookBack = 32;
// Indices are 16-bit; with this many vertices the highest index is 65534, which still fits.
constexpr size_t kMaxBatchVertices = 65535;
// Pieces a batch remembers one by one for the overlap test.
constexpr size_t kMaxPieces = 48;

// The comparisons are strict, so rectangles that only share an edge do not overlap and can still
// be reordered.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Needs at least one vertex; submitTriangles() returns early when there are none.
Rect boundsOf(const Vertex* vertices, size_t count) {
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
}

}  // namespace

bool Renderer::PendingArea::overlaps(const Rect& r) const {
    if (!engine::overlaps(bounds, r)) return false;
    // With the pieces gone, the whole bounds count as covered. That may report an overlap in an
    // empty gap, which costs a batch but keeps the drawing order right.
    if (coarse) return true;
    for (const Rect& piece : pieces)
        if (engine::overlaps(piece, r)) return true;
    return false;
}

void Renderer::PendingArea::reset(const Rect& r) {
    bounds = r;
    pieces.clear();
    pieces.push_back(r);
    coarse = false;
}

void Renderer::PendingArea::add(const Rect& r) {
    bounds = unite(bounds, r);
    if (coarse) return;
    if (pieces.size() < kMaxPieces) {
        pieces.push_back(r);
    } else {
        // The 49th piece switches to bounds only, which limits the cost of each later test.
        coarse = true;
        pieces.clear();
    }
}

void Renderer::beginFrame(const Size& viewport, const Color4F& clearColor) {
    (void)clearColor;
    mViewport = viewport;
    mCullRect = {0, 0, viewport.width, viewport.height};
    mFrame = RenderStats{};
    // Batches left from before are dropped undrawn; clearing keeps their memory for this frame.
    for (size_t i = 0; i < mPendingCount; ++i) {
        mPending[i].vertices.clear();
        mPending[i].indices.clear();
    }
    mPendingCount = 0;
}

void Renderer::endFrame() {
    flush();
    while (!mScissorStack.empty()) popScissor();
    // Taken after the flush, so the final draws are counted.
    mLast = mFrame;
}

void Renderer::submitQuad(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex quad[4]) {
    // Two triangles sharing the edge between corners 1 and 2.
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    submitTriangles(tex, prog, blend, quad, 4, kQuadIndices, 6);
    ++mFrame.quads;
}

void Renderer::submitTriangles(TextureHandle tex, ProgramHandle prog, BlendFunc blend, const Vertex* vertices,
                               size_t vertexCount, const uint16_t* indices, size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    const Rect bounds = boundsOf(vertices, vertexCount);
    // The latest batch of this state that nothing batched after it overlaps; drawing these
    // triangles with it, earlier than submitted, then changes no pixel.
    size_t target = mPendingCount;
    // With 40 batches pending, only indices 39 down to 8 are searched.
    const size_t stop = mPendingCount > kLookBack ? mPendingCount - kLookBack : 0;
    for (size_t i = mPendingCount; i-- > stop;) {
        const DrawBatch& b = mPending[i];
        // Tested before the overlap: joining a batch that the triangles overlap is fine, because
        // they are appended and so still drawn after its contents.
        if (b.texture == tex && b.program == prog && b.blend == blend &&
            b.vertices.size() + vertexCount <= kMaxBatchVertices) {
            target = i;
            break;
        }
        // Going further back would draw these triangles beneath something they should cover.
        if (mPendingBounds[i].overlaps(bounds)) break;
    }
    if (target == mPendingCount) {
        // Both vectors grow together so that a batch and its area share an index; otherwise an
        // emptied slot is reused.
        if (mPending.size() == mPendingCount) {
            mPending.emplace_back();
            mPendingBounds.emplace_back();
        }
        DrawBatch& fresh = mPending[mPendingCount];
        fresh.texture = tex;
        fresh.program = prog;
        fresh.blend = blend;
        mPendingBounds[mPendingCount].reset(bounds);
        ++mPendingCount;
    } else {
        mPendingBounds[target].add(bounds);
    }
    DrawBatch& batch = mPending[target];
    // The caller's indices start at 0, so they are shifted past the vertices already there: in a
    // batch of 8, a quad becomes 8, 9, 10, 10, 9, 11.
    auto base = static_cast<uint16_t>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) batch.indices.push_back(static_cast<uint16_t>(base + indices[i]));
}

void Renderer::flush() {
    // Issued one at a time, so a backend that flushes again from inside issueDraw finds nothing.
    const size_t count = mPendingCount;
    mPendingCount = 0;
    for (size_t i = 0; i < count; ++i) {
        DrawBatch& b = mPending[i];
        ++mFrame.drawCalls;
        mFrame.triangles += static_cast<unsigned>(b.indices.size() / 3);
        issueDraw(b);
        b.vertices.clear();
        b.indices.clear();
    }
}

// Looks only at live slots, since emptied ones still carry their old handles.
bool Renderer::batchedUsesTexture(TextureHandle tex) const {
    for (size_t i = 0; i < mPendingCount; ++i)
        if (mPending[i].texture == tex) return true;
    return false;
}

bool Renderer::batchedUsesProgram(ProgramHandle prog) const {
    for (size_t i = 0; i < mPendingCount; ++i)
        if (mPending[i].program == prog) return true;
    return false;
}

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    Rect r = worldRect;
    // A nested rectangle is cut to its parent: 50 to 150 inside 0 to 100 leaves 50 to 100. If they
    // do not meet, the size is held at zero instead of going negative.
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
    // Done before the pop, while the old rectangle still applies to what was batched under it.
    flush();
    mScissorStack.pop_back();
    if (mScissorStack.empty())
        applyScissor(false, {});
    else
        applyScissor(true, mScissorStack.back());
}

// Textures and programs draw from one counter, so their handles differ from each other.
TextureHandle NullRenderer::createTexture(int, int, const uint8_t*) { return mNextHandle++; }

ProgramHandle NullRenderer::createProgram(const std::string&, const std::string&, const std::string&) {
    return mNextHandle++;
}

void NullRenderer::issueDraw(const DrawBatch& batch) {
    // Keeps a copy, because flush() empties the batch right after this call.
    if (mRecord) mIssued.push_back(batch);
}

}  // namespace engine
