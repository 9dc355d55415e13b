#pragma once
// The native functions the Java side calls. On Android the VM finds them by their names; a host
// that embeds its own VM registers them on their classes with registerNatives.
//
// Each copies what Java hands it (texts as UTF-8, byte arrays up to their real length) and
// delivers it on the main thread: at once when called there, otherwise through the main
// thread's mailbox at the start of its next frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "JniHelper.h"

namespace JavaNativeExports {

// The classes that declare the natives, as class paths.
const std::vector<std::string>& classPaths();
#ifdef RALLOX2_HAVE_JNI
// Registers the natives of classPath on clazz (which may come from any class loader).
bool registerNatives(JNIEnv* env, const std::string& classPath, jclass clazz);
// Finds every class of classPaths() and registers its natives; the number of classes done.
int registerAllNatives(JNIEnv* env);
#endif

// Where the first house-ad system's server answers go: an ad (id, store link, picture bytes),
// or id 0 with no link and no picture when the server has no ad. Main thread only.
using FirstHouseAdReceiver = std::function<void(int id, const std::string& url, const std::vector<uint8_t>& image)>;
void setFirstHouseAdReceiver(FirstHouseAdReceiver receiver);

// What the game-controller natives do, for a host that reads its controllers itself: the values
// reach the controller module on the main thread, as the Java side's calls do. Any thread.
void gameControllerJoystick(float x, float y, int deviceId);
void gameControllerKeyDown(int keyCode, int deviceId);
void gameControllerKeyUp(int keyCode, int deviceId);

}  // namespace JavaNativeExports

#ifdef RALLOX2_HAVE_JNI
extern "C" {
// com.vexaworks.common.AdModule
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_adReceivedSuccessfully(JNIEnv* env, jclass clazz,
                                                                                 jint adType);
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_adFailedToReceive(JNIEnv* env, jclass clazz, jint adType,
                                                                            jstring reason);
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_rewardedAdWatchedSuccessfully(JNIEnv* env, jclass clazz);
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onRewardedAdFailedToShow(JNIEnv* env, jclass clazz,
                                                                                   jint errorCode);
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onAdDisplayedNATIVE(JNIEnv* env, jclass clazz);
JNIEXPORT void JNICALL Java_com_vexaworks_common_AdModule_onAdClosedNATIVE(JNIEnv* env, jclass clazz);
// com.vexaworks.common.Common (getString lives with the localization)
JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_htmlPageReceived(JNIEnv* env, jclass clazz, jstring page,
                                                                         jint requestId);
JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_failedToGetHtmlPage(JNIEnv* env, jclass clazz, jint requestId);
JNIEXPORT void JNICALL Java_com_vexaworks_common_Common_inputChanged(JNIEnv* env, jclass clazz, jboolean finished,
                                                                     jstring text);
// com.vexaworks.common.VexaAdsOriginal
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAdsOriginal_adDataAcquired(JNIEnv* env, jclass clazz, jint adId,
                                                                                jstring url, jbyteArray image,
                                                                                jint length);
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAdsOriginal_doNotShowAds(JNIEnv* env, jclass clazz);
// com.vexaworks.common.VexaAds2
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_adDataAcquired(JNIEnv* env, jclass clazz, jint adId,
                                                                         jstring url, jbyteArray image, jint length);
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_showAdWithId(JNIEnv* env, jclass clazz, jint adId);
JNIEXPORT jint JNICALL Java_com_vexaworks_common_VexaAds2_isAdWithIdAlreadyDownloaded(JNIEnv* env, jclass clazz,
                                                                                      jint adId);
JNIEXPORT void JNICALL Java_com_vexaworks_common_VexaAds2_clearCurrentlyVisibleAdList(JNIEnv* env, jclass clazz);
// com.vexaworks.gamecontroller.VexaGameController
JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setJoystickValueNATIVE(JNIEnv* env,
                                                                                                   jclass clazz,
                                                                                                   jfloat x, jfloat y,
                                                                                                   jint deviceId);
JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setKeyDownNATIVE(JNIEnv* env, jclass clazz,
                                                                                             jint keyCode,
                                                                                             jint deviceId);
JNIEXPORT void JNICALL Java_com_vexaworks_gamecontroller_VexaGameController_setKeyUpNATIVE(JNIEnv* env, jclass clazz,
                                                                                           jint keyCode, jint deviceId);
}
#endif
