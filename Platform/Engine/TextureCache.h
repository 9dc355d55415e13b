#pragma once
// Textures by file name. Synchronous loads decode at once; background loads decode on a worker
// thread and finish on the main thread at the start of a frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of an asset name (or path); null and one log line naming the file when it is
    // missing or does not decode. Small interface pictures (see sharesAtlasPage) are copied onto
    // shared atlas pages, so the screens built of them draw in few batches; they keep their names
    // and sizes, only their handle is the page's.
    Texture2D* addImage(const std::string& name);
    // Whether a picture of this name and size goes onto an atlas page when loaded by addImage.
    static bool sharesAtlasPage(const std::string& name, int width, int height);
    // The side of the first atlas page: two 1024-pixel font pages side by side with their
    // padding. The later pages are half as wide and high.
    static constexpr int kAtlasPageSide = 2048 + 4 * Texture2D::kPagePadding;
    // The largest side of an interface picture that goes onto a page (bars are 560 wide).
    static constexpr int kMaxAtlasPictureSide = 600;
    // addImage for each name, the pictures not cached yet decoded side by side on threads of
    // their own and uploaded on this thread: the textures in the order of the names, null where
    // a picture cannot be had (logged once, as addImage logs it). For several big sheets at once.
    std::vector<Texture2D*> addImages(const std::vector<std::string>& names);
    // Decodes on a worker thread; 'done' runs on the main thread with the texture or null.
    void addImageAsync(const std::string& name, std::function<void(Texture2D*)> done);
    Texture2D* textureForKey(const std::string& name) const;
    void addTexture(const std::string& key, Texture2D* texture);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Re-uploads every texture after a lost GL context.
    void reloadAllTextures();
    size_t size() const { return mTextures.size(); }
    const std::map<std::string, Texture2D*>& textures() const { return mTextures; }
    // Background loads asked for and not yet finished on the main thread.
    size_t pendingAsyncCount() const { return mPending.size(); }
    // Uploads what the worker has decoded and runs the callbacks (posted to the main thread by
    // the worker; callable directly).
    void finishAsyncLoads();

    ~TextureCache();

private:
    TextureCache() = default;
    struct Decoded {
        std::string key;
        std::string path;
        bool ok = false;
        Image image;
    };
    void workerLoop();
    // Takes the picture's pixels over.
    Texture2D* addDecoded(const std::string& key, const std::string& path, Image& image, bool premultiplied = false);

    // A region of an atlas page holding the (premultiplied) picture, or null when none is to be had.
    Texture2D* placeOnAtlasPage(Image& image);
    void dropAtlasPages();
    std::map<std::string, Texture2D*> mTextures;  // retained
    // Atlas pages. Each keeps the free rectangles of its storage; a picture takes the smallest
    // one it fits in, and what is left of that one is split in two (along its shorter side).
    struct AtlasPage {
        Texture2D* texture = nullptr;  // retained
        std::vector<Rect> free;
    };
    std::vector<AtlasPage> mAtlasPages;
    // Main thread: callbacks waiting for a key being decoded.
    std::map<std::string, std::vector<std::function<void(Texture2D*)>>> mPending;

    // Shared with the worker thread.
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::pair<std::string, std::string>> mJobs;  // key, path
    std::deque<Decoded> mDone;
    bool mStopping = false;
    std::thread mWorker;
};

}  // namespace engine
