/*
 * Holds one house ad and keeps four places in step: currentAd in memory, the id and link in the
 * key-value store, the picture file, and the texture cache. On creation the kept ad is read back
 * first, then the Java side is told its id. An answer enters through adDataAcquired(), which turns
 * raw bytes into a checked ad or into no ad, and adReceived() then swaps it in and stores it.
 * isItTimeToShowVexaAd() both decides and counts a showing, so it is to be called only when the ad
 * will really be opened.
 */
#include "VexaAds.h"

#include "JavaNativeExports.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "TextureCache.h"
#include "VexaAdPicture.h"

VexaAds* VexaAds::mInstance = nullptr;

namespace {
engine::KeyValueStore* store() {
    return engine::KeyValueStore::shared();
}

bool startsWith(const std::string& text, const char* prefix) {
    // rfind with position 0 can match only at the very start, so a long text is not searched
    // through.
    return text.rfind(prefix, 0) == 0;
}
}  // namespace

VexaAds::VexaAds() = default;

VexaAds::~VexaAds() {
    // The receiver is cleared only by the registered instance, so destroying another one would
    // leave the live one connected.
    if (mInstance == this) {
        mInstance = nullptr;
        JavaNativeExports::setFirstHouseAdReceiver(nullptr);
    }
}

VexaAds* VexaAds::getInstance(bool createIfNeeded) {
    if (!mInstance && createIfNeeded) {
        // Set before init(): a Java side that answers at once must find us.
        mInstance = new VexaAds();
        mInstance->init();
    }
    return mInstance;
}

bool VexaAds::hasInstance() {
    return mInstance != nullptr;
}

void VexaAds::destroyInstance_FOR_TESTS() {
    // The destructor also detaches the receiver. shownThisProcess goes with the object, so the
    // next instance may show an ad again, while the counts in the store stay.
    delete mInstance;
    mInstance = nullptr;
}

std::string VexaAds::getShownKey(int id) {
    return "tmp_vexaAdId" + std::to_string(id) + "Shown";
}

std::string VexaAds::getClickedKey(int id) {
    return "tmp_vexaAdId" + std::to_string(id) + "Clicked";
}

std::string VexaAds::getTextureKey(int id) {
    return "fsdflds_" + std::to_string(id);
}

bool VexaAds::isAcceptableLink(const std::string& url) {
    if (url.size() > 2048) return false;
    if (!startsWith(url, "market://") && !startsWith(url, "https://") && !startsWith(url, "http://")) return false;
    // The bytes are read as unsigned: with a signed char, a UTF-8 byte such as 0xC3 would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

void VexaAds::init() {
    // The stored ad must be loaded before refreshOwnAdState() below, which reports its id; the
    // receiver must be in place by then too, because that call may bring an answer.
    loadStoredAd();
    JavaNativeExports::setFirstHouseAdReceiver([](int id, const std::string& url, const std::vector<uint8_t>& image) {
        // Looks the instance up instead of capturing it, and with false, so an answer that comes
        // after destruction is dropped and creates nothing.
        if (VexaAds* ads = VexaAds::getInstance(false)) ads->adDataAcquired(id, url, image);
    });
    initialized = true;
    initAndroidClass(JAVA_CLASS);
    refreshOwnAdState(currentAd.id);
}

// currentAd is filled only after both the picture and the link have passed. Any earlier return
// leaves it empty, so init() then reports id 0, and the stored keys are not touched.
void VexaAds::loadStoredAd() {
    currentAd = VexaAd();
    const int id = store()->getInteger(CURRENT_AD_ID_KEY, 0);
    if (id < 1) return;
    const std::string url = store()->getString(CURRENT_AD_URL_KEY, "");
    auto image = std::make_shared<engine::Image>();
    std::string error;
    const std::string path = VexaAdPicture::dataPath(PICTURE_FILE);
    if (!VexaAdPicture::loadFile(path, *image, error)) {
        ENGINE_LOG("VexaAds:: kept ad %d has no usable picture (%s)", id, error.c_str());
        return;
    }
    if (!isAcceptableLink(url)) {
        ENGINE_LOG("VexaAds:: kept ad %d has no usable link", id);
        return;
    }
    currentAd.image = std::move(image);
    currentAd.url = url;
    currentAd.id = id;
    // Comes last because the texture is made from currentAd.image and filed under currentAd.id.
    cacheCurrentAdTexture(path);
}

engine::Texture2D* VexaAds::cacheCurrentAdTexture(const std::string& sourceFile) {
    if (!hasCurrentAd() || !currentAd.image) return nullptr;
    engine::Texture2D* texture = VexaAdPicture::createTexture(*currentAd.image, sourceFile);
    if (texture) engine::TextureCache::getInstance().addTexture(getTextureKey(currentAd.id), texture);
    return texture;
}

engine::Texture2D* VexaAds::getCurrentAdTexture() {
    if (!hasCurrentAd()) return nullptr;
    if (engine::Texture2D* t = engine::TextureCache::getInstance().textureForKey(getTextureKey(currentAd.id))) return t;
    // A purged texture is rebuilt from the decoded image held in currentAd, without reading the
    // file again.
    return cacheCurrentAdTexture("");
}

void VexaAds::refreshOwnAdState(int currentId) {
    jmethodID method = GetStaticMethodIDBase("refreshOwnAdState", "(Ljava/lang/String;)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jId(env, JniHelper::newString(env, std::to_string(currentId)));
    env->CallStaticVoidMethod(getRopeClass(), method, jId.get());
    // An exception left pending by the Java method would upset the next JNI call, so it is cleared
    // here.
    JniHelper::clearException(env, "refreshOwnAdState");
#else
    (void)currentId;
#endif
}

// Every outcome ends in adReceived(). An unusable answer therefore does not keep the previous ad:
// it is replaced by none, in memory and in the store.
void VexaAds::adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& imageBytes) {
    VexaAd ad;
    bool usable = id > 0 && !imageBytes.empty() && !url.empty();
    if (usable && !isAcceptableLink(url)) {
        ENGINE_LOG("VexaAds:: the link of ad %d is not a store or web link, ad refused", id);
        usable = false;
    }
    if (usable) {
        auto image = std::make_shared<engine::Image>();
        std::string error;
        if (VexaAdPicture::decode(imageBytes, *image, error)) {
            ad.image = std::move(image);
            ad.url = url;
            ad.id = id;
        } else {
            ENGINE_LOG("VexaAds:: the picture of ad %d is refused: %s", id, error.c_str());
            usable = false;
        }
    }
    if (!usable) {
        // Id 0 is the ordinary "no ad" answer and passes silently; another id that ends up
        // unusable is reported.
        if (id != 0) ENGINE_REPORT("imageData is NULL, but adId is non-zero!");
        ad = VexaAd();
    }
    adReceived(ad);
}

void VexaAds::doNotShowAds() {
    adReceived(VexaAd());
}

void VexaAds::adReceived(const VexaAd& ad) {
    if (hasCurrentAd()) {
        // This comparison only logs. With ad 7 current and ad 5 arriving, the line is written and
        // 5 still replaces 7.
        if (currentAd.id >= ad.id) ENGINE_LOG("VexaAds:: We already have a newer image than on server!");
        // Must run before currentAd is overwritten, since the key is built from the old id. It
        // also makes an ad resent under the same id get a fresh texture.
        engine::TextureCache::getInstance().removeTextureForKey(getTextureKey(currentAd.id));
    }
    currentAd = ad.id != 0 ? ad : VexaAd();
    storeCurrentAd();
}

// Id 0 is enough to make loadStoredAd() stop early. The picture file and the shown and clicked
// entries of each id remain, so an ad that returns later keeps its history.
void VexaAds::clearStoredAd() {
    store()->setInteger(CURRENT_AD_ID_KEY, 0);
    store()->setString(CURRENT_AD_URL_KEY, "");
    store()->flush();
}

void VexaAds::storeCurrentAd() {
    const int id = currentAd.id;
    if (id == 0) {
        clearStoredAd();
        return;
    }
    if (currentAd.url.empty() || !currentAd.image || currentAd.image->empty()) {
        ENGINE_REPORT("VexaAds:: AdImage or url is null/empty but ID is not!");
        return;
    }
    // Written from the decoded pixels, never from the bytes as they arrived. The file is replaced
    // whole or not at all; when it cannot be written the ad is kept for this process only, so a
    // later start never pairs this id with an older picture.
    const std::string path = VexaAdPicture::dataPath(PICTURE_FILE);
    if (!VexaAdPicture::writeFile(path, *currentAd.image)) {
        ENGINE_LOG("VexaAds:: picture of ad %d could not be written; it is not kept", id);
        clearStoredAd();
        cacheCurrentAdTexture("");
        return;
    }
    // The id is stored only once its picture is in place.
    store()->setInteger(CURRENT_AD_ID_KEY, id);
    store()->setString(CURRENT_AD_URL_KEY, currentAd.url);
    store()->flush();
    cacheCurrentAdTexture(path);
}

bool VexaAds::isItTimeToShowVexaAd() {
    if (shownThisProcess || !hasCurrentAd() || currentAd.id <= 0) return false;
    const int id = currentAd.id;
    const int shown = store()->getInteger(getShownKey(id), 0);
    const bool clicked = store()->getBool(getClickedKey(id), false);
    // Shown counts 0 to 4 pass, so the fifth showing stores 5 and the next process gets false.
    if (shown > MAX_SHOWINGS - 1 || clicked) return false;
    // Counted and flushed before the dialog opens, so a showing counts even if the process ends
    // during it.
    store()->setInteger(getShownKey(id), shown + 1);
    store()->flush();
    shownThisProcess = true;
    return true;
}
