/*
 * Carries the advertising operations to static methods of the Java class through JNI. Each
 * operation looks its method up by name and signature, calls it on the bound class and then clears
 * any Java exception. If the method is not found, the build has no JNI or the call throws, the
 * operations with a result fall back to the base class defaults: size type 1, an empty string or
 * false.
 */
#include "AdInterfaceAndroid.h"

AdInterfaceAndroid::AdInterfaceAndroid() {
    // The base constructor has already made this object the singleton when the Java class is
    // bound.
    initAndroidClass(JAVA_CLASS);
}

void AdInterfaceAndroid::callVoid(const char* name) {
    jmethodID method = GetStaticMethodIDBase(name, "()V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    env->CallStaticVoidMethod(getRopeClass(), method);
    // JNI allows very few calls while an exception is pending, so it is cleared before control
    // returns to the engine.
    JniHelper::clearException(env, name);
#endif
}

void AdInterfaceAndroid::showFullScreenAdImpl(bool flag) {
    // The signature must match the Java declaration exactly, here one boolean and no result, or
    // the lookup fails and the request is skipped.
    jmethodID method = GetStaticMethodIDBase("showFullScreenAd", "(Z)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    env->CallStaticVoidMethod(getRopeClass(), method, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
    JniHelper::clearException(env, "showFullScreenAd");
#else
    (void)flag;
#endif
}

void AdInterfaceAndroid::cancelFullScreenAdImpl() {
    callVoid("cancelFullScreenAd");
}

void AdInterfaceAndroid::showBannerAdImpl(int y, int placement, int z) {
    jmethodID method = GetStaticMethodIDBase("showBannerAd", "(III)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    // The arguments pass through C varargs, which convert nothing to the Java types, hence the
    // explicit casts.
    env->CallStaticVoidMethod(getRopeClass(), method, static_cast<jint>(y), static_cast<jint>(placement),
                              static_cast<jint>(z));
    JniHelper::clearException(env, "showBannerAd");
#else
    (void)y, (void)placement, (void)z;
#endif
}

void AdInterfaceAndroid::hideBannerAdImpl() {
    callVoid("hideBannerAd");
}

int AdInterfaceAndroid::getBannerSizeTypeImpl() {
    jmethodID method = GetStaticMethodIDBase("getBannerSizeType", "()I");
    if (!method) return 1;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    const jint type = env->CallStaticIntMethod(getRopeClass(), method);
    if (JniHelper::clearException(env, "getBannerSizeType")) return 1;
    return type;
#else
    return 1;
#endif
}

std::string AdInterfaceAndroid::getCountryCodeImpl() {
    jmethodID method = GetStaticMethodIDBase("getCountryCodeOrEmptyIfNotReceived", "()Ljava/lang/String;");
    if (!method) return std::string();
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> code(env, static_cast<jstring>(env->CallStaticObjectMethod(getRopeClass(), method)));
    // Checked before the conversion: after a throw the returned reference means nothing, and
    // reading a string needs further JNI calls.
    if (JniHelper::clearException(env, "getCountryCodeOrEmptyIfNotReceived")) return std::string();
    return JniHelper::toUtf8(env, code.get());
#else
    return std::string();
#endif
}

bool AdInterfaceAndroid::isRewardedAdAvailableImpl() {
    jmethodID method = GetStaticMethodIDBase("isRewardedAdAvailable", "()Z");
    if (!method) return false;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    const jboolean available = env->CallStaticBooleanMethod(getRopeClass(), method);
    if (JniHelper::clearException(env, "isRewardedAdAvailable")) return false;
    return available == JNI_TRUE;
#else
    return false;
#endif
}

void AdInterfaceAndroid::playRewardedAdImpl() {
    callVoid("playRewardedAd");
}
