/*
 * Keeps two lists, the ads known and the ads to show, and the link and picture belonging to each
 * id. The constructor rebuilds the lists from the key-value store; after that the Java side
 * changes them through adDataAcquired(), which brings link and picture, and showAdWithId(), which
 * may name an ad before its data is here. The visible list holds copies of entries, so a changed
 * link has to be written to both lists. Pictures are not held here but fetched on demand by
 * getPictureForAd().
 */
#include "VexaAds2Interface.h"

#include <algorithm>

#include "Files.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "TextureCache.h"
#include "VexaAdPicture.h"

VexaAds2Interface* VexaAds2Interface::mInstance = nullptr;

namespace {
engine::KeyValueStore* store() {
    return engine::KeyValueStore::shared();
}

// The ids of a stored list, each written as decimal digits followed by ";". Anything else in the
// text is skipped.
std::vector<int> parseIds(const std::string& text) {
    // For example, "12;x;7" gives 12 and 7. A last id without its ";" is taken too, and start then
    // lies past the end, which ends the loop.
    std::vector<int> ids;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string token = text.substr(start, end - start);
        start = end + 1;
        // Nine digits at most keep the value within a 32-bit int, so std::stoi cannot throw for
        // range; the digit check below rules out its other exception, as well as signs and spaces.
        if (token.empty() || token.size() > 9) continue;
        if (!std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        ids.push_back(std::stoi(token));
    }
    return ids;
}

// Writes what parseIds() reads: ads 12 and 7 become "12;7;". Links are not included; they are
// stored separately under getUrlKey().
std::string joinIds(const std::vector<VexaAd2>& ads) {
    std::string text;
    for (const VexaAd2& ad : ads) text += std::to_string(ad.id) + ";";
    return text;
}
}  // namespace

VexaAds2Interface::VexaAds2Interface() {
    if (mInstance) ENGINE_REPORT("VexaAds2Interface: a second instance replaces the singleton");
    // Registering here rather than in getInstance() is what lets a derived object take over:
    // getInstance() then finds it and neither creates nor binds another.
    mInstance = this;
    loadStoredLists();
}

VexaAds2Interface::~VexaAds2Interface() {
    // An instance that has been replaced must not clear the pointer to its successor.
    if (mInstance == this) mInstance = nullptr;
}

VexaAds2Interface* VexaAds2Interface::getInstance() {
    if (!mInstance) {
        auto* created = new VexaAds2Interface();  // registers itself; lives until the process ends
        created->initAndroidClass(JAVA_CLASS);
    }
    return mInstance;
}

VexaAds2Interface* VexaAds2Interface::getInstanceOrNull() {
    return mInstance;
}

bool VexaAds2Interface::hasInstance() {
    return mInstance != nullptr;
}

void VexaAds2Interface::staticPause() {
    if (mInstance) mInstance->pause();
}

void VexaAds2Interface::staticResume() {
    if (mInstance) mInstance->resume();
}

void VexaAds2Interface::destroyInstance_FOR_TESTS() {
    delete mInstance;
    mInstance = nullptr;
}

std::string VexaAds2Interface::getUrlKey(int id) {
    return "marketUrl" + std::to_string(id);
}

std::string VexaAds2Interface::getPictureFileName(int id) {
    return "vexaadImage" + std::to_string(id) + ".png";
}

std::string VexaAds2Interface::getAssetPictureName(int id) {
    return "vexaads/" + std::to_string(id) + ".jpg";
}

std::string VexaAds2Interface::getTextureKey(int id) {
    return "__ad_tex_no_" + std::to_string(id);
}

// allAds has to be filled first, because the visible ids are looked up in it to get their links.
// An id repeated in the stored list of all ads is taken once; a visible id that is not known gets
// an entry with an empty link.
void VexaAds2Interface::loadStoredLists() {
    allAds.clear();
    visibleAds.clear();
    for (int id : parseIds(store()->getString(ALL_ADS_KEY, "")))
        if (!findAd(id)) allAds.push_back({store()->getString(getUrlKey(id), ""), id});
    for (int id : parseIds(store()->getString(VISIBLE_ADS_KEY, ""))) {
        if (VexaAd2* ad = findAd(id))
            visibleAds.push_back(*ad);
        else
            visibleAds.push_back({std::string(), id});
    }
}

void VexaAds2Interface::storeLists() {
    store()->setString(ALL_ADS_KEY, joinIds(allAds));
    store()->setString(VISIBLE_ADS_KEY, joinIds(visibleAds));
    store()->flush();
}

// The pointer leads into allAds and holds only until that vector next grows or is cleared.
VexaAd2* VexaAds2Interface::findAd(int id) {
    for (VexaAd2& ad : allAds)
        if (ad.id == id) return &ad;
    return nullptr;
}

// Link and picture are checked before anything changes, so a refused push leaves an earlier entry,
// its link and its file as they were. Id 0 is accepted here; only negative ids are turned away.
void VexaAds2Interface::adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& image) {
    if (id < 0 || url.empty() || image.empty()) {
        ENGINE_LOG("VexaAds2Interface: ad %d without link or picture, ignored", id);
        return;
    }
    engine::Image picture;
    std::string error;
    if (!VexaAdPicture::decode(image, picture, error)) {
        ENGINE_LOG("VexaAds2Interface: the picture of ad %d is refused: %s", id, error.c_str());
        return;
    }
    // The same ad sent again replaces its entry rather than listing it twice.
    if (VexaAd2* known = findAd(id))
        known->url = url;
    else
        allAds.push_back({url, id});
    // visibleAds has its own copies. This is also how an ad that showAdWithId() listed without a
    // link receives it.
    for (VexaAd2& shown : visibleAds)
        if (shown.id == id) shown.url = url;
    store()->setString(getUrlKey(id), url);
    store()->flush();
    // Written from the decoded pixels, never from the bytes as they arrived.
    if (!VexaAdPicture::writeFile(VexaAdPicture::dataPath(getPictureFileName(id)), picture))
        ENGINE_LOG("VexaAds2Interface: the picture of ad %d could not be kept", id);
    // A picture cached for this id before is stale now.
    engine::TextureCache::getInstance().removeTextureForKey(getTextureKey(id));
}

// Returns early only when the ad is already visible and its picture can be had. Otherwise it makes
// sure the id is in both lists and saves them. For an unknown id 12 both lists get an entry with
// an empty link, which adDataAcquired() fills later.
void VexaAds2Interface::showAdWithId(int id) {
    if (id < 0) {
        ENGINE_LOG("VexaAds2Interface: no ad can have id %d", id);
        return;
    }
    const bool visible =
        std::any_of(visibleAds.begin(), visibleAds.end(), [id](const VexaAd2& ad) { return ad.id == id; });
    if (visible && getPictureForAd(id)) return;
    VexaAd2* ad = findAd(id);
    if (!ad) {
        allAds.push_back({std::string(), id});
        // Taken after the push, which may have moved the entries.
        ad = &allAds.back();
    }
    if (!visible) visibleAds.push_back(*ad);
    storeLists();
}

bool VexaAds2Interface::isAdWithIdAlreadyDownloaded(int id) {
    // Answers from allAds alone; no picture file is looked at.
    return findAd(id) != nullptr;
}

void VexaAds2Interface::clearCurrentlyVisibleAdList() {
    // Clears memory only. The stored list follows when the next showAdWithId() with a valid id
    // saves both lists.
    visibleAds.clear();
}

engine::Texture2D* VexaAds2Interface::getPictureForAd(int id) {
    if (id < 0) return nullptr;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const std::string asset = getAssetPictureName(id);
    // An asset wins over a downloaded picture of the same id, and is cached by addImage() rather
    // than under getTextureKey().
    if (engine::FileUtils::getInstance().isFileExist(asset)) return cache.addImage(asset);
    const std::string key = getTextureKey(id);
    if (engine::Texture2D* cached = cache.textureForKey(key)) return cached;
    const std::string path = VexaAdPicture::dataPath(getPictureFileName(id));
    engine::Image picture;
    std::string error;
    if (!VexaAdPicture::loadFile(path, picture, error)) return nullptr;
    // The path goes along so that the texture can be reloaded from the file after a lost GL
    // context.
    engine::Texture2D* texture = VexaAdPicture::createTexture(picture, path);
    if (texture) cache.addTexture(key, texture);
    return texture;
}

// Only the first entry is considered: when its picture is missing the result is null, even if a
// later ad has one. The pointer holds until visibleAds changes.
const VexaAd2* VexaAds2Interface::getMostImportantAd() {
    if (visibleAds.empty()) return nullptr;
    return getPictureForAd(visibleAds.front().id) ? &visibleAds.front() : nullptr;
}

void VexaAds2Interface::openUrl(const std::string& url) {
    jmethodID method = GetStaticMethodIDBase("openUrl", "(Ljava/lang/String;)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jUrl(env, JniHelper::newString(env, url));
    env->CallStaticVoidMethod(getRopeClass(), method, jUrl.get());
    // Keeps an exception thrown in Java from staying pending into the next JNI call.
    JniHelper::clearException(env, "openUrl");
#else
    (void)url;
#endif
}

void VexaAds2Interface::refreshAndDownloadNewAds() {
    jmethodID method = GetStaticMethodIDBase("refreshAndDownloadNewAds", "()V");
    // Without the method there is nothing to call. New ads do not come back from this call but
    // through adDataAcquired().
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    env->CallStaticVoidMethod(getRopeClass(), method);
    JniHelper::clearException(env, "refreshAndDownloadNewAds");
#endif
}
