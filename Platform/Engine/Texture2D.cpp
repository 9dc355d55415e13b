#include "Texture2D.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Director.h"
#include "Log.h"

namespace engine {

namespace {
// Textures and renderers live on the main thread only.
std::set<Texture2D*>& liveTextures() {
    static std::set<Texture2D*> s;
    return s;
}
std::set<Renderer*>& liveRenderers() {
    static std::set<Renderer*> s;
    return s;
}
bool isLive(Renderer* r) {
    return r && liveRenderers().count(r) != 0;
}
}  // namespace

void Texture2D::rendererCreated(Renderer* r) {
    if (r) liveRenderers().insert(r);
}

void Texture2D::rendererDestroyed(Renderer* r) {
    liveRenderers().erase(r);
    for (Texture2D* t : liveTextures()) {
        if (t->mOwner == r) {
            t->mOwner = nullptr;
            t->mHandle = 0;
        }
    }
}

void Texture2D::premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}

Texture2D* Texture2D::createWithImage(const Image& image, bool keepCopy) {
    Image copy = image;
    return createWithImage(std::move(copy), keepCopy);
}

Texture2D* Texture2D::createWithImage(Image&& image, bool keepCopy) {
    premultiply(image.rgba);
    return createWithPremultipliedImage(std::move(image), keepCopy);
}

Texture2D* Texture2D::createWithPremultipliedImage(Image&& image, bool keepCopy) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        ENGINE_REPORT("Texture2D::createWithImage: picture size and pixels disagree");
        return nullptr;
    }
    auto* t = createAutoreleased<Texture2D>();
    t->mWidth = image.width;
    t->mHeight = image.height;
    std::vector<uint8_t> pixels = std::move(image.rgba);
    image = Image{};
    t->upload(pixels.data());
    if (keepCopy) t->mKeptPixels = std::move(pixels);
    return t;
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        ENGINE_REPORT("Texture2D::createRenderTarget: bad size");
        return nullptr;
    }
    auto* t = createAutoreleased<Texture2D>();
    t->mWidth = width;
    t->mHeight = height;
    t->mRenderTarget = true;
    t->upload(nullptr);
    return t;
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (mHandle && isLive(mOwner)) mOwner->deleteTexture(mHandle);
}

bool Texture2D::upload(const uint8_t* rgba) {
    liveTextures().insert(this);
    Renderer* r = Director::getInstance().getRenderer();
    if (mHandle && isLive(mOwner) && mOwner == r) {
        r->updateTexture(mHandle, mWidth, mHeight, rgba);
    } else {
        if (mHandle && isLive(mOwner)) mOwner->deleteTexture(mHandle);
        mHandle = 0;
        mOwner = r;
        if (!r) return false;
        mHandle = r->createTexture(mWidth, mHeight, rgba);
        if (!mHandle) {
            mOwner = nullptr;
            return false;
        }
    }
    applyParameters();
    return true;
}

void Texture2D::applyParameters() {
    if (mHandle && isLive(mOwner)) mOwner->setTextureParameters(mHandle, mLinear, mRepeat);
}

void Texture2D::setAntiAliasTexParameters() {
    mLinear = true;
    applyParameters();
}

void Texture2D::setAliasTexParameters() {
    mLinear = false;
    applyParameters();
}

void Texture2D::setRepeat(bool repeat) {
    mRepeat = repeat;
    applyParameters();
}

bool Texture2D::reload() {
    if (mRenderTarget) return upload(nullptr);
    if (!mKeptPixels.empty()) return upload(mKeptPixels.data());
    if (mSourceFile.empty()) return false;
    Image image;
    if (!loadPngFile(mSourceFile, image)) return false;
    mWidth = image.width;
    mHeight = image.height;
    premultiply(image.rgba);
    return upload(image.rgba.data());
}

}  // namespace engine
