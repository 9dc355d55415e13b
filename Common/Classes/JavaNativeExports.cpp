/*
 * Receives calls from Java and passes them to the native modules. An exported callback typically
 * copies its Java arguments into C++ values on the calling thread, then hands a task with those
 * copies to the main thread, where the ad, page, input and controller modules are used. House ads
 * of VexaAdsOriginal go to a settable receiver; the other reports go to their module's static
 * functions or singleton. The second half lists the exports by class so that registerAllNatives
 * can bind them explicitly. Without RALLOX2_HAVE_JNI, only the class list, the receiver and the
 * controller functions remain.
 */
#include "JavaNativeExports.h"

#include <algorithm>
#include <utility>

#include "HTMLHelper.h"
#include "InputHelper.h"
#include "Log.h"
#include "ads/AdInterface.h"
#include "localization/LocalizationJni.h"
#include "moga/VexaMoga.h"
#include "vexaadsorig/VexaAdPicture.h"
#include "vexaadsorig/VexaAds2Interface.h"

namespace JavaNativeExports {
namespace {
// A function-local static is built on first use, so setting a receiver during static
// initialization of another file works. The setter and the delivery share this one object.
FirstHouseAdReceiver& firstHouseAdReceiver() {
    static FirstHouseAdReceiver receiver;
    return receiver;
}

// Called from main-thread tasks. With no receiver set, the ad is logged and dropped; it is not
// kept for a receiver that is set later.
void deliverFirstHouseAd(int id, const std::string& url, const std::vector<uint8_t>& image) {
    FirstHouseAdReceiver& receiver = firstHouseAdReceiver();
    if (receiver)
        receiver(id, url, image);
    else
        ENGINE_LOG("VexaAdsOriginal: no house-ad module to take ad %d", id);
}
}  // namespace

// registerAllNatives walks this list in order. Each path needs an entry with the same text in
// nativeTables(), or registration of that class fails.
const std::vector<std::string>& classPaths() {
    static const std::vector<std::string> paths = {
        "com/vexaworks/common/AdModule",
        "com/vexaworks/common/Common",
        "com/vexaworks/common/VexaAdsOriginal",
        "com/vexaworks/common/VexaAds2",
        "com/vexaworks/gamecontroller/VexaGameController",
    };
    return paths;
}

// Replaces the earlier receiver; an empty one turns delivery off. Deliveries read it on the main
// thread without a lock, so set it there too.
void setFirstHouseAdReceiver(FirstHouseAdReceiver receiver) {
    firstHouseAdReceiver() = std::move(receiver);
}

// Values are captured by copy because the task may run after this call has returned. They pass
// through with no range check here.
void gameControllerJoystick(float x, float y, int deviceId) {
    JniHelper::runOnMainThread([x, y, deviceId] { VexaMoga::setJoystickValueAndroidStatic(x, y, deviceId); });
}

void gameControllerKeyDown(int keyCode, int deviceId) {
    JniHelper::runOnMainThread([keyCode, deviceId] { VexaMoga::setKeyDownFromAndroid(keyCode, deviceId); });
}

void gameControllerKeyUp(int keyCode, int deviceId) {
    JniHelper::runOnMainThread([keyCode, deviceId] { VexaMoga::setKeyUpFromAndroid(keyCode, deviceId); });
}

}  // namespace JavaNativeExports

#ifdef RALLOX2_HAVE_JNI
namespace {
// Copies at most the array's real length: the count Java gives may be wrong. A picture larger
// than any we would decode is not copied at all (the ad then has none), so a huge array cannot
// run the process out of memory.
std::vector<uint8_t> copyBytes(JNIEnv* env, jbyteArray bytes, jint length, bool& clipped) {
    std::vector<uint8_t> out;
    clipped = false;
    // No array, or a zero or negative length, counts as an ad without a picture.
    if (!bytes || !env || length <= 0) return out;
    const jsize available = env->GetArrayLength(bytes);
    jsize n = length;
    // A claim of 100 bytes on an array of 40 copies 40 and sets clipped. A claim of 10 on the same
    // array copies 10 and is not clipped.
    if (n > available) {
        n = available;
        clipped = true;
    }
    // Checked after clipping, so a huge claim on a small array still keeps the real bytes. The n >
    // 0 test comes before the cast to an unsigned type.
    if (n > 0 && static_cast<size_t>(n) > VexaAdPicture::MAX_BYTES) {
        ENGINE_LOG("house ad: a picture of %d bytes is over the limit; ignored", static_cast<int>(n));
        return out;
    }
    out.resize(static_cast<size_t>(n));
    if (n > 0) env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
    return out;
}

void logClipped(const char* where, int id, jint length, size_t kept) {
    ENGINE_LOG("%s: ad %d claims %d bytes but has %zu; kept those", where, id, static_cast<int>(length), kept);
}
}  // namespace

extern "C" {

// The VM finds this function by its name, built from Java_, the class path and the method name, or
// through nativeTables(). A rename must therefore be made in Java, here and in the table.
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_adReceivedSuccessfully(JNIEnv*, jclass, jint adType) {
    const int type = adType;
    JniHelper::runOnMainThread([type] {
        ENGINE_LOG("adReceivedSuccessfully");
        // With no ad module the report is logged and otherwise dropped.
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyAdReceived(type);
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_adFailedToReceive(JNIEnv* env, jclass, jint adType,
                                                                            jstring reason) {
    const int type = adType;
    // Converted here, not in the task: the jstring is a local reference that ends when this native
    // method returns, and env is valid only on this thread.
    std::string why = JniHelper::toUtf8(env, reason);  // null is empty text
    JniHelper::runOnMainThread([type, why = std::move(why)] {
        ENGINE_LOG("failedToReceiveAd");
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyAdFailedToReceive(type, why);
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_rewardedAdWatchedSuccessfully(JNIEnv*, jclass) {
    JniHelper::runOnMainThread([] {
        ENGINE_LOG("rewardedAdWatchedSuccessfully");
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyRewardedAdWatched();
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onRewardedAdFailedToShow(JNIEnv*, jclass, jint errorCode) {
    const int code = errorCode;
    JniHelper::runOnMainThread([code] {
        ENGINE_LOG("onRewardedAdFailedToShow");
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyRewardedAdFailedToShow(code);
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onAdDisplayedNATIVE(JNIEnv*, jclass) {
    JniHelper::runOnMainThread([] {
        ENGINE_LOG("onAdDisplayedNATIVE");
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyFullScreenAdDisplayed();
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onAdClosedNATIVE(JNIEnv*, jclass) {
    JniHelper::runOnMainThread([] {
        ENGINE_LOG("onAdClosedNATIVE");
        if (AdInterface* ads = AdInterface::getInstanceOrNull()) ads->notifyFullScreenAdClosed();
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_htmlPageReceived(JNIEnv* env, jclass, jstring page,
                                                                         jint requestId) {
    const int id = requestId;
    std::string text = JniHelper::toUtf8(env, page);
    // getInstance() creates the helper if needed, so even an answer with no request behind it is
    // handled: the helper logs it as unknown.
    JniHelper::runOnMainThread([id, text = std::move(text)] { HTMLHelper::getInstance()->htmlPageReceived(text, id); });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_failedToGetHtmlPage(JNIEnv*, jclass, jint requestId) {
    const int id = requestId;
    JniHelper::runOnMainThread([id] { HTMLHelper::getInstance()->failedToGetHtmlPage(id); });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_inputChanged(JNIEnv* env, jclass, jboolean finished,
                                                                     jstring text) {
    const bool ok = finished == JNI_TRUE;
    std::string typed = JniHelper::toUtf8(env, text);
    JniHelper::runOnMainThread([ok, typed = std::move(typed)] { InputHelper::getInstance()->inputChanged(ok, typed); });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAdsOriginal_adDataAcquired(JNIEnv* env, jclass, jint adId,
                                                                                jstring url, jbyteArray image,
                                                                                jint length) {
    const int id = adId;
    std::string link = JniHelper::toUtf8(env, url);
    bool clipped = false;
    // The bytes are copied before returning to Java, as the array reference ends with this call.
    // The task owns its copy.
    std::vector<uint8_t> bytes = copyBytes(env, image, length, clipped);
    JniHelper::runOnMainThread([id, length, clipped, link = std::move(link), bytes = std::move(bytes)] {
        ENGINE_LOG("VexaAdsOriginal adDataAcquired %d", id);
        if (clipped) logClipped("VexaAdsOriginal", id, length, bytes.size());
        JavaNativeExports::deliverFirstHouseAd(id, link, bytes);
    });
}

// Reaches the receiver as an ordinary delivery with id 0, an empty link and no bytes, so a
// receiver has to tell this case apart from an ad.
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAdsOriginal_doNotShowAds(JNIEnv*, jclass) {
    JniHelper::runOnMainThread([] {
        ENGINE_LOG("VexaAdsOriginal doNotShowAds");
        JavaNativeExports::deliverFirstHouseAd(0, std::string(), std::vector<uint8_t>());
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_adDataAcquired(JNIEnv* env, jclass, jint adId, jstring url,
                                                                         jbyteArray image, jint length) {
    const int id = adId;
    std::string link = JniHelper::toUtf8(env, url);
    bool clipped = false;
    std::vector<uint8_t> bytes = copyBytes(env, image, length, clipped);
    JniHelper::runOnMainThread([id, length, clipped, link = std::move(link), bytes = std::move(bytes)] {
        if (clipped) logClipped("VexaAds2", id, length, bytes.size());
        // Unlike VexaAdsOriginal, which goes through the receiver, this class reports to its
        // interface directly; without an instance the ad is dropped.
        if (VexaAds2Interface* ads = VexaAds2Interface::getInstance()) ads->adDataAcquired(id, link, bytes);
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_showAdWithId(JNIEnv*, jclass, jint adId) {
    const int id = adId;
    JniHelper::runOnMainThread([id] {
        if (VexaAds2Interface* ads = VexaAds2Interface::getInstance()) ads->showAdWithId(id);
    });
}

// Java needs the result as the return value, so this export asks the main thread instead of
// posting a task and returning at once.
JNIEXPORT jint JNICALL Java_com_vexaworks_common_VexaAds2_isAdWithIdAlreadyDownloaded(JNIEnv*, jclass, jint adId) {
    const int id = adId;
    return JniHelper::askMainThread(
        [id] {
            VexaAds2Interface* ads = VexaAds2Interface::getInstance();
            // && binds tighter than ?:, so a null interface gives 0 without being used.
            return ads && ads->isAdWithIdAlreadyDownloaded(id) ? 1 : 0;
        },
        0);
}

JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_clearCurrentlyVisibleAdList(JNIEnv*, jclass) {
    JniHelper::runOnMainThread([] {
        if (VexaAds2Interface* ads = VexaAds2Interface::getInstance()) ads->clearCurrentlyVisibleAdList();
    });
}

JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setJoystickValueNATIVE(JNIEnv*, jclass,
                                                                                                   jfloat x, jfloat y,
                                                                                                   jint deviceId) {
    JavaNativeExports::gameControllerJoystick(x, y, deviceId);
}

JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setKeyDownNATIVE(JNIEnv*, jclass,
                                                                                             jint keyCode,
                                                                                             jint deviceId) {
    JavaNativeExports::gameControllerKeyDown(keyCode, deviceId);
}

JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setKeyUpNATIVE(JNIEnv*, jclass,
                                                                                           jint keyCode,
                                                                                           jint deviceId) {
    JavaNativeExports::gameControllerKeyUp(keyCode, deviceId);
}

// The VM that loads us as a shared library (the Android app's) is the process's VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    // Names the JNI version the library needs; a VM that does not support it refuses to load the
    // library.
    return JNI_VERSION_1_4;
}

}  // extern "C"

namespace JavaNativeExports {
namespace {
// classPath points to a string literal, and so do the names and signatures in methods, so they
// live as long as the program.
struct NativeTable {
    const char* classPath;
    std::vector<JNINativeMethod> methods;
};

// Some jni.h versions declare these fields as char*, hence the casts; the VM only reads the text.
JNINativeMethod native(const char* name, const char* signature, void* fn) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), fn};
}

// Built once, on first use. A signature lists the parameters after JNIEnv* and jclass:
// (ILjava/lang/String;[BI)V means jint, jstring, jbyteArray, jint, returning void. RegisterNatives
// cannot compare it with the C++ function type, so a mismatch would show only when Java makes the
// call. A new export needs a row here as well.
const std::vector<NativeTable>& nativeTables() {
    static const std::vector<NativeTable> tables = {
        {"com/vexaworks/common/AdModule",
         {
             native("adReceivedSuccessfully", "(I)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_adReceivedSuccessfully)),
             native("adFailedToReceive", "(ILjava/lang/String;)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_adFailedToReceive)),
             native("rewardedAdWatchedSuccessfully", "()V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_rewardedAdWatchedSuccessfully)),
             native("onRewardedAdFailedToShow", "(I)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_onRewardedAdFailedToShow)),
             native("onAdDisplayedNATIVE", "()V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_onAdDisplayedNATIVE)),
             native("onAdClosedNATIVE", "()V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_AdModule_onAdClosedNATIVE)),
         }},
        {"com/vexaworks/common/Common",
         {
             native("htmlPageReceived", "(Ljava/lang/String;I)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_Common_htmlPageReceived)),
             native("failedToGetHtmlPage", "(I)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_Common_failedToGetHtmlPage)),
             native("inputChanged", "(ZLjava/lang/String;)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_Common_inputChanged)),
             native("getString", "(Ljava/lang/String;)Ljava/lang/String;",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_Common_getString)),
         }},
        {"com/vexaworks/common/VexaAdsOriginal",
         {
             native("adDataAcquired", "(ILjava/lang/String;[BI)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAdsOriginal_adDataAcquired)),
             native("doNotShowAds", "()V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAdsOriginal_doNotShowAds)),
         }},
        {"com/vexaworks/common/VexaAds2",
         {
             native("adDataAcquired", "(ILjava/lang/String;[BI)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAds2_adDataAcquired)),
             native("showAdWithId", "(I)V", reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAds2_showAdWithId)),
             native("isAdWithIdAlreadyDownloaded", "(I)I",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAds2_isAdWithIdAlreadyDownloaded)),
             native("clearCurrentlyVisibleAdList", "()V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_common_VexaAds2_clearCurrentlyVisibleAdList)),
         }},
        {"com/vexaworks/gamecontroller/VexaGameController",
         {
             native(
                 "setJoystickValueNATIVE", "(FFI)V",
                 reinterpret_cast<void*>(&Java_com_vexaworks_gamecontroller_VexaGameController_setJoystickValueNATIVE)),
             native("setKeyDownNATIVE", "(II)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_gamecontroller_VexaGameController_setKeyDownNATIVE)),
             native("setKeyUpNATIVE", "(II)V",
                    reinterpret_cast<void*>(&Java_com_vexaworks_gamecontroller_VexaGameController_setKeyUpNATIVE)),
         }},
    };
    return tables;
}
}  // namespace

// Binds one class and returns whether it worked. clazz has to be the class that classPath names;
// only the path selects the table.
bool registerNatives(JNIEnv* env, const std::string& classPath, jclass clazz) {
    if (!env || !clazz) return false;
    const auto& tables = nativeTables();
    auto it =
        std::find_if(tables.begin(), tables.end(), [&](const NativeTable& t) { return classPath == t.classPath; });
    if (it == tables.end()) {
        ENGINE_LOG("JavaNativeExports: no natives for %s", classPath.c_str());
        return false;
    }
    // Fails, for example, when the class lacks a native method with one of these names and
    // signatures. That leaves a NoSuchMethodError pending, which has to be cleared before further
    // JNI calls.
    if (env->RegisterNatives(clazz, it->methods.data(), static_cast<jint>(it->methods.size())) != JNI_OK) {
        JniHelper::clearException(env, "RegisterNatives");
        ENGINE_LOG("JavaNativeExports: %s does not declare our natives as we export them", classPath.c_str());
        return false;
    }
    return true;
}

// Returns how many classes were bound: 5 with all found, 4 if one is missing or refuses its
// methods. One failure does not stop the rest.
int registerAllNatives(JNIEnv* env) {
    if (!env) return 0;
    int done = 0;
    for (const std::string& path : classPaths()) {
        // FindClass uses the class loader of the calling Java code. From a natively attached
        // thread on Android it sees only system classes, so call this from a thread that entered
        // from Java.
        jclass clazz = env->FindClass(path.c_str());
        if (!clazz) {
            // FindClass leaves an exception pending on failure; it has to go before the next
            // FindClass in this loop.
            env->ExceptionClear();
            ENGINE_LOG("JavaNativeExports: class %s not found", path.c_str());
            continue;
        }
        if (registerNatives(env, path, clazz)) ++done;
        env->DeleteLocalRef(clazz);
    }
    return done;
}

}  // namespace JavaNativeExports
#endif
