/*
 * Forwards analytics calls to static methods of one Java class through JNI. The constructor binds
 * that class first; each Impl method then asks the base for a method ID by name and JNI signature,
 * turns its arguments into Java values and makes the call. Without RALLOX2_HAVE_JNI the lookup is
 * still made, but nothing is sent.
 */
#include "GoogleAnalyticsInterfaceAndroid.h"

GoogleAnalyticsInterfaceAndroid::GoogleAnalyticsInterfaceAndroid() {
    // JNI wants the class name with slashes, not dots. The method lookups and getRopeClass() below
    // rely on this binding.
    initAndroidClass("com/vexaworks/common/VexaAnalytics");
}

void GoogleAnalyticsInterfaceAndroid::sendViewImpl(const std::string& name) {
    jmethodID method = GetStaticMethodIDBase("sendGoogleAnalyticsViewNew", "(Ljava/lang/String;)V");
    // A null ID must not reach CallStaticVoidMethod, so a view whose Java method was not found is
    // dropped at this point.
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jName(env, JniHelper::newString(env, name));
    env->CallStaticVoidMethod(getRopeClass(), method, jName.get());
    // A Java exception left pending would make later JNI calls on this thread invalid. The result
    // is ignored: a failed send is not repeated.
    JniHelper::clearException(env, "sendGoogleAnalyticsViewNew");
#else
    (void)name;
#endif
}

void GoogleAnalyticsInterfaceAndroid::sendEventImpl(const std::string& category, const std::string& action,
                                                    const std::string& label, int value) {
    // The signature fixes the order and types of the arguments passed below: three strings, then
    // an int, returning void.
    jmethodID method = GetStaticMethodIDBase("sendGoogleAnalyticsEventNew",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jCategory(env, JniHelper::newString(env, category));
    JniLocal<jstring> jAction(env, JniHelper::newString(env, action));
    JniLocal<jstring> jLabel(env, JniHelper::newString(env, label));
    env->CallStaticVoidMethod(getRopeClass(), method, jCategory.get(), jAction.get(), jLabel.get(),
                              static_cast<jint>(value));
    JniHelper::clearException(env, "sendGoogleAnalyticsEventNew");
#else
    (void)category, (void)action, (void)label, (void)value;
#endif
}

void GoogleAnalyticsInterfaceAndroid::setCustomMetricImpl(int index, int value) {
    jmethodID method = GetStaticMethodIDBase("setCustomMetric", "(II)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    env->CallStaticVoidMethod(getRopeClass(), method, static_cast<jint>(index), static_cast<jint>(value));
    JniHelper::clearException(env, "setCustomMetric");
#else
    (void)index, (void)value;
#endif
}

void GoogleAnalyticsInterfaceAndroid::setCustomDimensionImpl(int index, const std::string& text) {
    jmethodID method = GetStaticMethodIDBase("setCustomDimension", "(ILjava/lang/String;)V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jText(env, JniHelper::newString(env, text));
    env->CallStaticVoidMethod(getRopeClass(), method, static_cast<jint>(index), jText.get());
    JniHelper::clearException(env, "setCustomDimension");
#else
    (void)index, (void)text;
#endif
}

void GoogleAnalyticsInterfaceAndroid::dispatchImpl() {
    jmethodID method = GetStaticMethodIDBase("dispatchMessages", "()V");
    if (!method) return;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    env->CallStaticVoidMethod(getRopeClass(), method);
    JniHelper::clearException(env, "dispatchMessages");
#endif
}
