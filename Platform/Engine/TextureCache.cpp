#include "TextureCache.h"

#include "Director.h"
#include "Files.h"
#include "Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    // The worker posts to the Director, so the Director must outlive the cache.
    Director::getInstance();
    static TextureCache instance;
    return instance;
}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) mWorker.join();
    // No release here: at exit the renderer these textures belong to may be gone already.
}

Texture2D* TextureCache::addDecoded(const std::string& key, const std::string& path, Image& image,
                                     bool premultiplied) {
    Texture2D* t = premultiplied ? Texture2D::createWithPremultipliedImage(std::move(image))
                                 : Texture2D::createWithImage(std::move(image));
    if (!t) return nullptr;
    t->setName(key);
    t->setSourceFile(path);
    addTexture(key, t);
    return t;
}

bool TextureCache::sharesAtlasPage(const std::string& name, int width, int height) {
    // The interface's pictures (buttons, bars, icons) and the fonts' pages, which are drawn
    // among them. Terrain (repeating) and particle pictures, sheets and big pictures (menu
    // backgrounds, logos: drawn once, they would only fill pages) keep storage of their own.
    auto under = [&](const char* d) { return name.rfind(d, 0) == 0 || name.find(std::string("/") + d) != std::string::npos; };
    const bool font = under("fonts/");
    const bool picture = under("ui/") || under("shop/") || under("mainmenu/");
    const int side = font ? kAtlasPageSide / 2 - 2 * Texture2D::kPagePadding : kMaxAtlasPictureSide;
    return (font || picture) && width > 0 && height > 0 && width <= side && height <= side;
}

Texture2D* TextureCache::placeOnAtlasPage(Image& image) {
    const int p = Texture2D::kPagePadding;
    const float w = static_cast<float>(image.width + 2 * p), h = static_cast<float>(image.height + 2 * p);
    // Pages of a renderer that has gone take no more pictures (theirs keep them alive).
    if (!mAtlasPages.empty() && mAtlasPages.back().texture->getRenderer() != Director::getInstance().getRenderer())
        dropAtlasPages();
    auto best = [&](AtlasPage& page) {
        size_t found = page.free.size();
        for (size_t i = 0; i < page.free.size(); ++i) {
            const Rect& r = page.free[i];
            if (r.size.width < w || r.size.height < h) continue;
            if (found == page.free.size() || r.size.width * r.size.height <
                                                 page.free[found].size.width * page.free[found].size.height)
                found = i;
        }
        return found;
    };
    AtlasPage* page = nullptr;
    size_t slot = 0;
    for (AtlasPage& pg : mAtlasPages) {
        slot = best(pg);
        if (slot < pg.free.size()) {
            page = &pg;
            break;
        }
    }
    if (!page) {
        // The first page holds the fonts with the pictures of the first screens; the pages after
        // it take what is left over and are a quarter of its size (each page costs its whole
        // storage in memory, however little of it is used).
        const int pageSide = mAtlasPages.empty() ? kAtlasPageSide : kAtlasPageSide / 2;
        if (w > pageSide || h > pageSide) return nullptr;
        Texture2D* texture = Texture2D::createPage(pageSide, pageSide);
        if (!texture) return nullptr;
        texture->retain();
        texture->setName("atlas page " + std::to_string(mAtlasPages.size() + 1));
        mAtlasPages.push_back({texture, {Rect(0, 0, static_cast<float>(pageSide), static_cast<float>(pageSide))}});
        page = &mAtlasPages.back();
        slot = 0;
    }
    const Rect r = page->free[slot];
    page->free.erase(page->free.begin() + static_cast<long>(slot));
    // Taken even when the copy below fails: nothing else is put there.
    const float restW = r.size.width - w, restH = r.size.height - h;
    if (restW < restH) {  // a full-width strip below, the rest of the picture's row beside it
        if (restH > 0) page->free.push_back(Rect(r.minX(), r.minY() + h, r.size.width, restH));
        if (restW > 0) page->free.push_back(Rect(r.minX() + w, r.minY(), restW, h));
    } else {  // a full-height strip beside, the rest of the picture's column below it
        if (restW > 0) page->free.push_back(Rect(r.minX() + w, r.minY(), restW, r.size.height));
        if (restH > 0) page->free.push_back(Rect(r.minX(), r.minY() + h, w, restH));
    }
    Texture2D* t = Texture2D::createOnPage(page->texture, static_cast<int>(r.minX()) + p, static_cast<int>(r.minY()) + p,
                                           image.width, image.height);
    if (!t || !t->uploadToPage(image.rgba.data())) return nullptr;
    return t;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* t = textureForKey(name)) return t;
    Image image;
    if (!loadPngFile(name, image)) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) path = name;
    if (!sharesAtlasPage(name, image.width, image.height)) return addDecoded(name, path, image);
    Texture2D::premultiply(image.rgba);
    if (Texture2D* t = placeOnAtlasPage(image)) {
        t->setName(name);
        t->setSourceFile(path);
        addTexture(name, t);
        return t;
    }
    return addDecoded(name, path, image, true);
}

std::vector<Texture2D*> TextureCache::addImages(const std::vector<std::string>& names) {
    std::vector<Decoded> jobs;
    for (const std::string& name : names) {
        if (textureForKey(name)) continue;
        bool queued = false;
        for (const Decoded& d : jobs) queued = queued || d.key == name;
        if (queued) continue;
        Decoded d;
        d.key = name;
        d.path = FileUtils::getInstance().fullPathForFilename(name);  // search paths stay on this thread
        jobs.push_back(std::move(d));
    }
    auto results = [&] {
        std::vector<Texture2D*> textures;
        for (const std::string& name : names) textures.push_back(textureForKey(name));
        return textures;
    };
    if (jobs.size() < 2) {
        for (Decoded& d : jobs) addImage(d.key);
        return results();
    }
    // Reading, decoding and premultiplying touch nothing shared, so each picture gets a thread;
    // this thread uploads each one as soon as it is ready, while the others still decode.
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<size_t> finished;  // job indices in the order they finished
    std::vector<std::thread> workers;
    workers.reserve(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        workers.emplace_back([&, i] {
            Decoded& d = jobs[i];
            std::vector<uint8_t> bytes;
            std::string error;
            d.ok = !d.path.empty() && readWholeFile(d.path, bytes) &&
                   decodeImage(bytes.data(), bytes.size(), d.image, error);
            if (d.ok) Texture2D::premultiply(d.image.rgba);
            std::lock_guard<std::mutex> lock(mutex);
            finished.push_back(i);
            ready.notify_one();
        });
    for (size_t uploaded = 0; uploaded < jobs.size(); ++uploaded) {
        size_t i = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return finished.size() > uploaded; });
            i = finished[uploaded];
        }
        Decoded& d = jobs[i];
        if (d.ok)
            addDecoded(d.key, d.path, d.image, true);
        else
            addImage(d.key);  // loads it the usual way, and logs why it cannot
    }
    for (std::thread& w : workers) w.join();
    return results();
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> done) {
    if (Texture2D* t = textureForKey(name)) {
        // Completion always arrives from the frame loop, never inside the caller.
        RefPtr<Texture2D> keep(t);
        Director::getInstance().runOnMainThread([keep, done]() {
            if (done) done(keep.get());
        });
        return;
    }
    auto& waiting = mPending[name];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) {
        // Already on its way. Post a finish too, in case the worker's post was dropped by a
        // Director reset while the picture sat decoded.
        Director::getInstance().runOnMainThread([] { TextureCache::getInstance().finishAsyncLoads(); });
        return;
    }
    // The path is resolved here: the search paths belong to the main thread.
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.emplace_back(name, path);
        if (!mWorker.joinable()) mWorker = std::thread([this] { workerLoop(); });
    }
    mWake.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        std::pair<std::string, std::string> job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            if (mStopping) return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        Decoded d;
        d.key = job.first;
        d.path = job.second;
        // The path was resolved on the main thread; read it as it is so nothing here touches
        // the search paths.
        std::vector<uint8_t> bytes;
        std::string error;
        if (d.path.empty() || !readWholeFile(d.path, bytes))
            ENGINE_LOG_ERROR("image '%s': missing or unreadable", d.key.c_str());
        else if (!(d.ok = decodeImage(bytes.data(), bytes.size(), d.image, error)))
            ENGINE_LOG_ERROR("image '%s': %s", d.path.c_str(), error.c_str());
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStopping) return;
            mDone.push_back(std::move(d));
        }
        Director::getInstance().runOnMainThread([] { TextureCache::getInstance().finishAsyncLoads(); });
    }
}

void TextureCache::finishAsyncLoads() {
    std::deque<Decoded> done;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        done.swap(mDone);
    }
    for (Decoded& d : done) {
        Texture2D* t = textureForKey(d.key);  // a synchronous load may have come first
        if (!t && d.ok) t = addDecoded(d.key, d.path, d.image);
        auto it = mPending.find(d.key);
        if (it == mPending.end()) continue;
        auto callbacks = std::move(it->second);
        mPending.erase(it);
        RefPtr<Texture2D> keep(t);
        for (auto& cb : callbacks)
            if (cb) cb(t);
    }
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = mTextures.find(name);
    return it == mTextures.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    texture->retain();
    auto it = mTextures.find(key);
    if (it != mTextures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        mTextures.emplace(key, texture);
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = mTextures.find(name);
    if (it == mTextures.end()) return;
    it->second->release();
    mTextures.erase(it);
}

void TextureCache::dropAtlasPages() {
    for (AtlasPage& page : mAtlasPages) page.texture->release();
    mAtlasPages.clear();
}

void TextureCache::removeAllTextures() {
    for (auto& kv : mTextures) kv.second->release();
    mTextures.clear();
    dropAtlasPages();
}

void TextureCache::reloadAllTextures() {
    // Pages first: their pictures are copied back onto them.
    for (AtlasPage& page : mAtlasPages) {
        if (!page.texture->reload()) ENGINE_LOG_ERROR("%s: reload failed", page.texture->getName().c_str());
    }
    for (auto& kv : mTextures) {
        if (!kv.second->reload()) ENGINE_LOG_ERROR("texture '%s': reload failed", kv.first.c_str());
    }
}

}  // namespace engine
