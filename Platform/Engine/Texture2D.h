#pragma once
// A picture uploaded to the renderer. Pixels are premultiplied by alpha on upload, so textures
// blend with BlendFunc::premultiplied(). Pictures are uploaded top row first, so texture
// coordinate v = 0 is the picture's top row; a render target's row 0 is its bottom row instead.
#include <string>
#include <vector>

#include "Image.h"
#include "Ref.h"
#include "Renderer.h"
#include "Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Uploads the picture to the Director's renderer (or keeps only its size when there is none).
    // With keepCopy the premultiplied pixels stay in memory so reload() can restore them; pictures
    // from files are reloaded from their file instead (see setSourceFile).
    static Texture2D* createWithImage(const Image& image, bool keepCopy = false);
    // The same, taking the picture's pixels over (premultiplied in place) instead of copying
    // them: a big sheet's load then holds one copy of its pixels, not two.
    static Texture2D* createWithImage(Image&& image, bool keepCopy = false);
    // As above for pixels already premultiplied (see premultiply), e.g. by a decoding thread.
    static Texture2D* createWithPremultipliedImage(Image&& image, bool keepCopy = false);
    // An empty texture to render into.
    static Texture2D* createRenderTarget(int width, int height);
    Texture2D() = default;
    ~Texture2D() override;
    bool init() { return true; }

    int getPixelsWide() const { return mWidth; }
    int getPixelsHigh() const { return mHeight; }
    // Size in points (pixels, as the game uses one point per pixel of the window).
    Size getContentSize() const { return {static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
    // A picture placed on a shared atlas page draws with the page's storage.
    TextureHandle getHandle() const { return mPage ? mPage->mHandle : mHandle; }
    // A small picture copied into a region of a shared page (see TextureAtlas): the picture keeps
    // its own name and size, and texture coordinates go through pageSizeAndOffset.
    // The page needs kPagePadding free pixels around the region: the picture's edge pixels are
    // repeated into them so filtering at its edges never picks up a neighbour.
    static constexpr int kPagePadding = 2;
    static Texture2D* createOnPage(Texture2D* page, int x, int y, int width, int height);
    // An empty page for pictures to be copied onto; null without a renderer that can.
    static Texture2D* createPage(int width, int height);
    // Copies premultiplied pixels of the picture's size into its region of the page.
    bool uploadToPage(const uint8_t* rgba);
    bool isOnPage() const { return mPage != nullptr; }
    Texture2D* getPage() const { return mPage; }
    // The size of the storage texture coordinates divide by, and where the picture starts in it.
    void pageSizeAndOffset(float& width, float& height, float& x, float& y) const;
    bool hasPremultipliedAlpha() const { return true; }
    // Filtering and repeat belong to the storage: a picture on an atlas page leaves them alone.
    void setAntiAliasTexParameters();  // linear filtering
    void setAliasTexParameters();      // nearest filtering
    void setRepeat(bool repeat);
    const std::string& getName() const { return mName; }
    void setName(const std::string& n) { mName = n; }
    // Re-uploads from the kept copy after the GL context was lost (textures made from files only).
    // Render targets get fresh empty storage of their size.
    bool reload();
    // The file a texture came from, for reload().
    void setSourceFile(const std::string& path) { mSourceFile = path; }
    const std::string& getSourceFile() const { return mSourceFile; }
    bool isRenderTarget() const { return mRenderTarget; }
    // The renderer holding the pixels; null when there was none or it has gone.
    Renderer* getRenderer() const { return mOwner; }

    // Renderers that own GPU storage announce their life so textures never call a dead one.
    static void rendererCreated(Renderer* r);
    static void rendererDestroyed(Renderer* r);

    // Premultiplies straight-alpha RGBA pixels in place.
    static void premultiply(std::vector<uint8_t>& rgba);

private:
    bool upload(const uint8_t* rgba);
    void applyParameters();

    int mWidth = 0;
    int mHeight = 0;
    bool mRenderTarget = false;
    std::string mSourceFile;
    std::vector<uint8_t> mKeptPixels;  // premultiplied, only with keepCopy
    TextureHandle mHandle = 0;
    Renderer* mOwner = nullptr;
    bool mLinear = true;
    bool mRepeat = false;
    std::string mName;
    bool mIsPage = false;
    Texture2D* mPage = nullptr;  // retained, for a picture on an atlas page
    int mPageX = 0;
    int mPageY = 0;
};

}  // namespace engine
