/*
 * Draws into an owned texture and shows it through a child sprite. mActiveRenderer is both the
 * open-pass flag and the renderer that pass belongs to: a successful begin sets it, end() clears
 * it, and drawing needs it set. clear() and saveToImage() work inside an open pass or open and
 * close one of their own. Pixels are held premultiplied with the bottom row first, so reading them
 * back flips the rows and divides the alpha out.
 */
#include "RenderTexture.h"

#include <cstring>

#include "Director.h"
#include "Log.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::RenderTexture() {
    mAnchorPoint = {0.5f, 0.5f};
}

RenderTexture::~RenderTexture() {
    // An open pass still draws into the texture, so it is closed before the reference goes.
    if (mActiveRenderer) end();
    if (mTexture) mTexture->release();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Director::getInstance().getRenderer()) {
        ENGINE_LOG_ERROR("render texture %dx%d: no renderer", width, height);
        return false;
    }
    Texture2D* t = Texture2D::createRenderTarget(width, height);
    if (!t || !t->getHandle()) return false;
    // mTexture is a plain pointer, so this reference keeps the texture alive until the destructor
    // gives it back.
    t->retain();
    mTexture = t;
    mWidth = width;
    mHeight = height;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    Sprite* s = Sprite::createWithTexture(t);
    // A target's first row is its bottom row; pictures' first row is their top.
    s->setFlipY(true);
    s->setPosition(width * 0.5f, height * 0.5f);
    addChild(s);
    mSprite = s;
    clear(Color4F(0, 0, 0, 0));
    return true;
}

bool RenderTexture::begin() {
    if (mActiveRenderer) return false;
    Renderer* r = Director::getInstance().getRenderer();
    // The handle is passed to the current renderer, so the texture must belong to that same one.
    if (!r || !mTexture || mTexture->getRenderer() != r) return false;
    if (!r->beginRenderTarget(mTexture->getHandle(), mWidth, mHeight, nullptr)) return false;
    mActiveRenderer = r;
    return true;
}

bool RenderTexture::beginWithClear(const Color4F& color) {
    if (mActiveRenderer) return false;
    Renderer* r = Director::getInstance().getRenderer();
    if (!r || !mTexture || mTexture->getRenderer() != r) return false;
    // Half-transparent red (1, 0, 0, 0.5) is stored as (0.5, 0, 0, 0.5).
    Color4F pm(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    if (!r->beginRenderTarget(mTexture->getHandle(), mWidth, mHeight, &pm)) return false;
    mActiveRenderer = r;
    return true;
}

void RenderTexture::end() {
    if (!mActiveRenderer) return;
    mActiveRenderer->endRenderTarget();
    mActiveRenderer = nullptr;
}

void RenderTexture::clear(const Color4F& color) {
    // Inside begin/end the target restarts with the clear and stays open.
    bool wasActive = mActiveRenderer != nullptr;
    // Must come first, as beginWithClear() refuses while a pass is open.
    end();
    if (beginWithClear(color) && !wasActive) end();
}

void RenderTexture::renderNode(Node* node) {
    if (!mActiveRenderer || !node) return;
    RenderContext ctx;
    ctx.renderer = mActiveRenderer;
    node->visit(ctx);
}

bool RenderTexture::saveToImage(Image& out) {
    out = Image{};
    bool wasActive = mActiveRenderer != nullptr;
    if (!wasActive && !begin()) return false;
    std::vector<uint8_t> rows;
    bool ok = mActiveRenderer->readPixels(0, 0, mWidth, mHeight, rows);
    if (!wasActive) end();
    if (!ok || rows.size() != static_cast<size_t>(mWidth) * mHeight * 4) return false;
    out.width = mWidth;
    out.height = mHeight;
    out.rgba.resize(rows.size());
    size_t stride = static_cast<size_t>(mWidth) * 4;
    // Row y comes from row mHeight - 1 - y: of four rows, the first output row is the last one
    // read.
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(mHeight - 1 - y) * stride, stride);
    // Stored premultiplied; pictures are kept straight.
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        unsigned a = out.rgba[i + 3];
        // Alpha 0 would divide by zero and has no colour to recover; at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
            // cap below covers a stored colour larger than its alpha.
            unsigned v = (out.rgba[i + k] * 255u + a / 2) / a;
            out.rgba[i + k] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
    return true;
}

bool RenderTexture::saveToFile(const std::string& path) {
    Image image;
    if (!saveToImage(image)) {
        ENGINE_LOG_ERROR("render texture: cannot read its pixels for '%s'", path.c_str());
        return false;
    }
    return writePngFile(path, image);
}

}  // namespace engine
