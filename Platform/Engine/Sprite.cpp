/*
 * Builds a textured or plain coloured quad from a node's transform, colour and opacity and hands
 * it to the renderer. The create functions that take a picture funnel into setTexture and
 * setTextureRect, which set the shared state: a retained texture, a source rect in texture pixels
 * and its rotation. On each draw, buildQuad turns that state into four world-space vertices, and
 * draw submits them unless they lie outside the cull rectangle.
 */
#include "Sprite.h"

#include <algorithm>
#include <utility>

#include "Log.h"
#include "TextureCache.h"

namespace engine {

Sprite::Sprite() {
    mAnchorPoint = {0.5f, 0.5f};
}

Sprite::~Sprite() {
    if (mTexture) mTexture->release();
}

bool Sprite::init() {
    return true;
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::getInstance().addImage(file);  // logs the file when it fails
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) return nullptr;
    Sprite* s = createAutoreleased<Sprite>();
    s->setTexture(texture);
    s->setTextureRect(rectInPixels);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = createAutoreleased<Sprite>();
    s->setDisplayFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!f) {
        ENGINE_LOG_ERROR("sprite frame '%s': not registered", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
    // Only a sprite whose rect is still empty takes the full picture; otherwise the old rect and
    // content size stay, so a change to a texture with another layout needs setTextureRect as
    // well.
    if (mTexture && mRect.size.width == 0 && mRect.size.height == 0) {
        Size s = mTexture->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    setTextureRect(rectInPixels, false);
}

void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated) {
    mRect = rectInPixels;
    mRectRotated = rotated;
    setContentSize(rectInPixels.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Only the frame's texture is retained; rect and rotation are copied, so the sprite does not
    // depend on the frame afterwards.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated());
}

bool Sprite::buildQuad(const AffineTransform& nodeToWorld, Vertex quad[4]) const {
    // A textured sprite is drawn at the size of its rect, even if the content size was changed
    // later; without a texture the content size decides.
    float w = mTexture ? mRect.size.width : mContentSize.width;
    float h = mTexture ? mRect.size.height : mContentSize.height;
    if (w <= 0 || h <= 0) return false;

    // Texture coordinates; v = 0 is the texture's first row (a picture's top).
    float u[4] = {0, 0, 0, 0}, v[4] = {0, 0, 0, 0};
    if (mTexture && mTexture->getPixelsWide() > 0 && mTexture->getPixelsHigh() > 0) {
        // A picture on an atlas page: its rect is in its own pixels, placed where it lies on the page.
        float tw = 0.f, th = 0.f, ox = 0.f, oy = 0.f;
        mTexture->pageSizeAndOffset(tw, th, ox, oy);
        const float rx = mRect.minX() + ox, ry = mRect.minY() + oy;
        if (!mRectRotated) {
            // For a 32x16 rect at (8, 4) on a 256x128 page with offset (64, 32), u runs from
            // 72/256 to 104/256 and v from 36/128 to 52/128. v grows downwards, so the bottom
            // corners take b.
            float l = rx / tw, r = (rx + w) / tw;
            float t = ry / th, b = (ry + h) / th;
            if (mFlipX) std::swap(l, r);
            if (mFlipY) std::swap(t, b);
            u[0] = l, v[0] = b;
            u[1] = r, v[1] = b;
            u[2] = l, v[2] = t;
            u[3] = r, v[3] = t;
        } else {
            // Turned clockwise in the atlas: the picture's left edge lies along the atlas top.
            float l = rx / tw, r = (rx + h) / tw;
            // Width and height trade places: an upright 30x50 picture covers 50 across and 30
            // down, so its horizontal axis runs along v, and flipping in x swaps t and b.
            float t = ry / th, b = (ry + w) / th;
            if (mFlipX) std::swap(t, b);
            if (mFlipY) std::swap(l, r);
            u[0] = l, v[0] = t;
            u[1] = l, v[1] = b;
            u[2] = r, v[2] = t;
            u[3] = r, v[3] = b;
        }
    }

    // Colour is multiplied by opacity to suit the default premultiplied blend: red 200 at opacity
    // 128 gives 200 * 128 / 255 = 100.
    unsigned a = mDisplayedOpacity;
    Color4B c(static_cast<uint8_t>(mDisplayedColor.r * a / 255), static_cast<uint8_t>(mDisplayedColor.g * a / 255),
              static_cast<uint8_t>(mDisplayedColor.b * a / 255), static_cast<uint8_t>(a));
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = nodeToWorld.apply(corners[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].u = u[i];
        quad[i].v = v[i];
        quad[i].color = c;
    }
    return true;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!ctx.renderer) return;
    Vertex quad[4];
    if (!buildQuad(nodeToWorld, quad)) return;
    // Under a rotation or mirroring any corner can be the extreme one, so all four go into the box
    // tested for culling.
    float minx = quad[0].x, maxx = quad[0].x, miny = quad[0].y, maxy = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        minx = std::min(minx, quad[i].x);
        maxx = std::max(maxx, quad[i].x);
        miny = std::min(miny, quad[i].y);
        maxy = std::max(maxy, quad[i].y);
    }
    if (!ctx.renderer->getCullRect().intersects(Rect(minx, miny, maxx - minx, maxy - miny))) {
        ++ctx.renderer->mutableFrameStats().culled;
        return;
    }
    ctx.renderer->submitQuad(mTexture ? mTexture->getHandle() : 0, mProgram, mBlend, quad);
}

}  // namespace engine
