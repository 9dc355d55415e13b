/*
 * Turns decoded pictures into renderer storage and keeps each texture valid when its renderer goes
 * away or is replaced. The static creators check sizes, build an autoreleased texture and send it
 * through upload(), which picks between refreshing a handle and making one; pictures on an atlas
 * page have no handle and write into the page's storage through uploadToPage(). Two main-thread
 * sets, of live renderers and of textures that have been through upload(), are shared by the code
 * here, so a handle is used only while its owner is registered. A page must have storage before
 * its pictures are copied in, both at creation and in reload().
 */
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
// Looks the address up without dereferencing it, so a pointer to a destroyed renderer can be asked
// about.
bool isLive(Renderer* r) {
    return r && liveRenderers().count(r) != 0;
}
}  // namespace

void Texture2D::rendererCreated(Renderer* r) {
    if (r) liveRenderers().insert(r);
}

// Clearing the owner matters as well as the handle: a later renderer could be allocated at the
// same address and would then pass isLive() with a handle it never issued. Pictures on a page need
// nothing here, since they read owner and handle through the page.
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
        // Adding 127 rounds to nearest instead of down: colour 100 at alpha 127 gives 12827 / 255
        // = 50, where plain division would give 49.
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
    // Widening before the multiplication keeps the byte count from overflowing int. upload()
    // passes on a bare pointer, so this is where the buffer is matched to the size.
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

Texture2D* Texture2D::createOnPage(Texture2D* page, int x, int y, int width, int height) {
    const int p = kPagePadding;
    // The padding must fit too: with 2 pixels of it, a picture 100 wide on a page 1024 wide can
    // start at x = 2 to 922.
    if (!page || !page->mIsPage || width <= 0 || height <= 0 || x < p || y < p || x + width + p > page->mWidth ||
        y + height + p > page->mHeight)
        return nullptr;
    auto* t = createAutoreleased<Texture2D>();
    page->retain();
    t->mPage = page;
    t->mPageX = x;
    t->mPageY = y;
    t->mWidth = width;
    t->mHeight = height;
    return t;
}

void Texture2D::pageSizeAndOffset(float& width, float& height, float& x, float& y) const {
    const Texture2D* storage = mPage ? mPage : this;
    width = static_cast<float>(storage->mWidth);
    height = static_cast<float>(storage->mHeight);
    x = static_cast<float>(mPageX);
    y = static_cast<float>(mPageY);
}

Texture2D* Texture2D::createPage(int width, int height) {
    Renderer* r = Director::getInstance().getRenderer();
    if (!r || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    auto* t = createAutoreleased<Texture2D>();
    t->mWidth = width;
    t->mHeight = height;
    t->mIsPage = true;
    // Storage without pixels: filtering never reads past a picture's border, so what lies
    // between the pictures is never seen (and a page-sized buffer of zeros would only raise the
    // peak memory).
    if (!t->upload(nullptr)) return nullptr;
    return t;
}

// Clamping the source row repeats the edges: a 10x10 picture becomes a 14x14 block, whose rows 0
// to 2 come from source row 0 and rows 11 to 13 from row 9.
bool Texture2D::uploadToPage(const uint8_t* rgba) {
    Renderer* r = mPage ? mPage->mOwner : nullptr;
    if (!r || !mPage->mHandle || !isLive(r)) return false;
    // The picture with its edge pixels repeated kPagePadding times on every side.
    const int p = kPagePadding, w = mWidth + 2 * p, h = mHeight + 2 * p;
    std::vector<uint8_t> block(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::min(std::max(y - p, 0), mHeight - 1);
        const uint8_t* src = rgba + static_cast<size_t>(sy) * mWidth * 4;
        uint8_t* dst = block.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < p; ++x) std::copy(src, src + 4, dst + x * 4);
        std::copy(src, src + static_cast<size_t>(mWidth) * 4, dst + p * 4);
        const uint8_t* last = src + static_cast<size_t>(mWidth - 1) * 4;
        for (int x = p + mWidth; x < w; ++x) std::copy(last, last + 4, dst + x * 4);
    }
    return r->updateTextureRegion(mPage->mHandle, mPageX - p, mPageY - p, w, h, block.data());
}

// Leaving the live set first keeps rendererDestroyed() from walking over a dead texture.
Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (mHandle && isLive(mOwner)) mOwner->deleteTexture(mHandle);
    if (mPage) mPage->release();
}

// Null pixels ask for storage without contents. If the Director has moved to another renderer, the
// old handle is deleted by its own owner before a new one is made. On failure the size stays, so a
// later reload() can try again.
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
    // The flags may have been set before there was storage, so they are applied after each
    // successful upload.
    applyParameters();
    return true;
}

void Texture2D::applyParameters() {
    if (mPage) return;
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
    if (mIsPage) return upload(nullptr);
    if (mPage) {  // the page has fresh storage by now: the picture goes back into its region
        Image image;
        // The region on the page is fixed, so a file whose size has changed is refused rather than
        // written over its neighbours.
        if (mSourceFile.empty() || !loadPngFile(mSourceFile, image) || image.width != mWidth || image.height != mHeight)
            return false;
        premultiply(image.rgba);
        return uploadToPage(image.rgba.data());
    }
    // Kept pixels are already premultiplied; doing it again would darken translucent edges.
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
