/*
 * Each method makes one static call on the common Java class through JniHelper::callStaticOnce,
 * naming the Java method, its JNI signature and the report for when it is missing. The lambda
 * receives the class and method already looked up and only converts the arguments and calls. It
 * runs before callStaticOnce returns, which is why it can capture the parameters by reference.
 */
#include "URLHelper.h"

#include "BaseClassAndroid.h"

void URLHelper::openURL(const std::string& url) {
    JniHelper::callStaticOnce(BaseClassAndroid::getCommonClassPath(), "openURL", "(Ljava/lang/String;)V",
                              "Could not find openURL method from java.",
                              [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
                                  // JniLocal drops the string as the lambda ends; on a thread
                                  // attached from native code it would otherwise stay until the
                                  // thread detaches. If the string can't be made, newString has
                                  // cleared the exception and Java receives null.
                                  JniLocal<jstring> jUrl(env, JniHelper::newString(env, url));
                                  env->CallStaticVoidMethod(clazz, method, jUrl.get());
#else
                                  (void)env, (void)clazz, (void)method, (void)url;
#endif
                              });
}

void URLHelper::openURL_Fb(const std::string& pageId, const std::string& fallbackUrl) {
    JniHelper::callStaticOnce(BaseClassAndroid::getCommonClassPath(), "openURL_Fb",
                              "(Ljava/lang/String;Ljava/lang/String;)V", "Could not find openURL_Fb method from java.",
                              [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
                                  JniLocal<jstring> jPage(env, JniHelper::newString(env, pageId));
                                  // Argument order follows the signature's two strings: page id
                                  // first, fallback link second.
                                  JniLocal<jstring> jUrl(env, JniHelper::newString(env, fallbackUrl));
                                  env->CallStaticVoidMethod(clazz, method, jPage.get(), jUrl.get());
#else
                                  (void)env, (void)clazz, (void)method, (void)pageId, (void)fallbackUrl;
#endif
                              });
}

// The direction is carried by the method's name, not by an argument: true calls
// keepScreenOnAnyThread, false stopKeepingScreenAnyThread, both with the empty signature ()V.
void URLHelper::setKeepScreenOn(bool on) {
    // Both directions share one message: the two methods come as a pair.
    JniHelper::callStaticOnce(
        BaseClassAndroid::getCommonClassPath(), on ? "keepScreenOnAnyThread" : "stopKeepingScreenAnyThread", "()V",
        "Could not find keepScreenOnAnyThread methods from java.", [](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
            env->CallStaticVoidMethod(clazz, method);
#else
                                  (void)env, (void)clazz, (void)method;
#endif
        });
}

void URLHelper::setTargetFPS(int framesPerSecond) {
    JniHelper::callStaticOnce(BaseClassAndroid::getCommonClassPath(), "setTargetFPS", "(I)V",
                              "Could not find setTargetFPS method from java.",
                              [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
                                  env->CallStaticVoidMethod(clazz, method, static_cast<jint>(framesPerSecond));
#else
                                  (void)env, (void)clazz, (void)method, (void)framesPerSecond;
#endif
                              });
}
