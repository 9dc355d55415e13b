/*
 * Keeps a global reference to one Java class so that static methods can be looked up on it, and
 * makes one-shot calls on a shared Java class. Binding stores the path, finds the class and swaps
 * in the new reference; pausing gives the reference up and resuming finds the class again by the
 * stored path. The one-shot calls use none of that state: each hands a path, method name,
 * signature and callback to JniHelper. Builds without JNI compile the same interface, but stay
 * unbound.
 */
#include "BaseClassAndroid.h"

#include "Log.h"

namespace {
// Shared by all the one-shot calls, so changing it redirects every later one.
std::string& commonClassPath() {
    static std::string path = "com/vexaworks/common/Common";
    return path;
}
}  // namespace

BaseClassAndroid::BaseClassAndroid() = default;

BaseClassAndroid::~BaseClassAndroid() {
#ifdef RALLOX2_HAVE_JNI
    // Null after pause, so a reference already given up is not deleted twice.
    if (mRopeClass) {
        if (JNIEnv* env = envForCall()) env->DeleteGlobalRef(mRopeClass);
    }
#endif
}

void BaseClassAndroid::initAndroidClass(const std::string& classPath) {
    mClassPath = classPath;
    // Forced, because an existing binding may belong to the previous path.
    initRopeClass(true);
}

void BaseClassAndroid::initRopeClass(bool force) {
    if (mRopeClass && !force) return;
    ENGINE_LOG("BaseClassAndroid::initRopeClass INITING: %s", mClassPath.c_str());
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = JniHelper::getEnv();
    // Without an environment for this thread the class cannot be looked up; whatever was bound
    // before stays.
    if (!env) {
        ENGINE_LOG("BaseClassAndroid::initRopeClass no Java VM, not bound: %s", mClassPath.c_str());
        return;
    }
    jclass local = env->FindClass(mClassPath.c_str());
    if (!local) {
        // A pending Java exception makes most further JNI calls illegal, so it is cleared before
        // going on.
        env->ExceptionClear();  // NoClassDefFoundError
        ENGINE_LOG("BaseClassAndroid::initRopeClass class not found, not bound: %s", mClassPath.c_str());
        return;
    }
    // FindClass gives a local reference, valid only on this thread and until control returns to
    // Java. The global one can be kept in the object and used from other threads.
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        JniHelper::clearException(env, "NewGlobalRef");
        ENGINE_LOG("BaseClassAndroid::initRopeClass no global reference, not bound: %s", mClassPath.c_str());
        return;
    }
    // The old reference goes only once the new one exists, so a failed rebind leaves the earlier
    // binding usable.
    if (mRopeClass) env->DeleteGlobalRef(mRopeClass);
    mRopeClass = global;
    // Later calls only test this for null; they fetch the environment of their own thread.
    mJNIEnv = env;
    ENGINE_LOG("BaseClassAndroid::initRopeClass INIT OK: %s", mClassPath.c_str());
#else
    ENGINE_LOG("BaseClassAndroid::initRopeClass no Java VM, not bound: %s", mClassPath.c_str());
#endif
}

void BaseClassAndroid::pause() {
#ifdef RALLOX2_HAVE_JNI
    if (mRopeClass && mJNIEnv) {
        if (JNIEnv* env = envForCall()) env->DeleteGlobalRef(mRopeClass);
    }
#endif
    // Both fields are cleared even when nothing could be deleted, so the object counts as unbound
    // and method lookups return null until a rebind.
    mRopeClass = nullptr;
    mJNIEnv = nullptr;
}

void BaseClassAndroid::resume() {
    // A path of two characters or fewer counts as none, so an object that was never given a class
    // stays unbound.
    if (mClassPath.size() > 2) initRopeClass(true);
}

jmethodID BaseClassAndroid::GetStaticMethodIDBase(const char* name, const char* signature) {
    // Both fields must be set before this thread's environment is even asked for.
    JNIEnv* env = mRopeClass && mJNIEnv ? envForCall() : nullptr;
    if (!env) {
        ENGINE_LOG("BaseClassAndroid::GetStaticMethodID  FAIL! mRopeClass == NULL || mJNIEnv == NULL, name: %s", name);
        return nullptr;
    }
#ifdef RALLOX2_HAVE_JNI
    jmethodID id = env->GetStaticMethodID(mRopeClass, name, signature);
    if (!id) {
        // A failed lookup leaves an exception pending, which would break the caller's next JNI
        // call.
        env->ExceptionClear();  // NoSuchMethodError
        ENGINE_LOG("BaseClassAndroid::GetStaticMethodID: %s", name);
        ENGINE_LOG("BaseClassAndroid::GetStaticMethodID METHOD ID WAS NULL!");
    }
    return id;
#else
    (void)signature;
    return nullptr;
#endif
}

const std::string& BaseClassAndroid::getCommonClassPath() {
    return commonClassPath();
}

void BaseClassAndroid::setCommonClassPath(const std::string& classPath) {
    commonClassPath() = classPath;
}

// The signature string must match the Java method exactly: two strings in, nothing back. A
// different parameter list needs the signature, the string conversions and the call arguments
// changed together.
void BaseClassAndroid::launchEmailBothPlatforms(const std::string& recipient, const std::string& subject) {
    const std::string to = recipient, about = subject;
    JniHelper::callStaticOnce(commonClassPath(), "launchEmail", "(Ljava/lang/String;Ljava/lang/String;)V",
                              "Could not find launchEmail method from java.",
                              [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
                                  JniLocal<jstring> jTo(env, JniHelper::newString(env, to));
                                  JniLocal<jstring> jAbout(env, JniHelper::newString(env, about));
                                  env->CallStaticVoidMethod(clazz, method, jTo.get(), jAbout.get());
#else
                                  (void)env, (void)clazz, (void)method;
#endif
                              });
}

void BaseClassAndroid::launchEmailBothPlatformsContent(const std::string& recipient, const std::string& subject,
                                                       const std::string& body) {
    // The callback captures these by reference, so they have to outlive its run.
    const std::string to = recipient, about = subject, text = body;
    JniHelper::callStaticOnce(
        commonClassPath(), "launchEmailContent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        "Could not find launchEmailContent method from java.", [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
            JniLocal<jstring> jTo(env, JniHelper::newString(env, to));
            JniLocal<jstring> jAbout(env, JniHelper::newString(env, about));
            JniLocal<jstring> jText(env, JniHelper::newString(env, text));
            // Arguments are passed in signature order: recipient, subject, body. All three are
            // Java strings, so a swap would go unnoticed by JNI.
            env->CallStaticVoidMethod(clazz, method, jTo.get(), jAbout.get(), jText.get());
#else
                                  (void)env, (void)clazz, (void)method;
#endif
        });
}

void BaseClassAndroid::setPropertyToPlatform(const std::string& key, const std::string& value) {
    JniHelper::callStaticOnce(commonClassPath(), "setProperty", "(Ljava/lang/String;Ljava/lang/String;)V",
                              "Could not find setProperty method from java.",
                              [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
                                  JniLocal<jstring> jKey(env, JniHelper::newString(env, key));
                                  JniLocal<jstring> jValue(env, JniHelper::newString(env, value));
                                  // Key first, then value, in the order the Java method takes
                                  // them.
                                  env->CallStaticVoidMethod(clazz, method, jKey.get(), jValue.get());
#else
                                  (void)env, (void)clazz, (void)method, (void)key, (void)value;
#endif
                              });
}

// Failures come back as text, so callers must compare with the marker strings before using the
// value. An empty property is a valid answer and comes back as an empty string.
std::string BaseClassAndroid::getPropertyFromPlatform(const std::string& key) {
    // Stays in place when the callback never runs, and in builds without JNI, where the callback
    // does nothing.
    std::string result = "-1";
    JniHelper::callStaticOnce(
        commonClassPath(), "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
        "Could not find getProperty method from java.", [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
            JniLocal<jstring> jKey(env, JniHelper::newString(env, key));
            // The generic call returns a plain object; the cast relies on the signature promising
            // a string.
            JniLocal<jstring> answer(env, static_cast<jstring>(env->CallStaticObjectMethod(clazz, method, jKey.get())));
            // A Java exception means no answer, as null does.
            if (JniHelper::clearException(env, "getProperty") || !answer) {
                result = "-2";
                return;
            }
            std::string text;
            // The text is used only when the conversion succeeds, so a partly filled string never
            // reaches the caller.
            result = JniHelper::toUtf8(env, answer.get(), text) ? text : "-3";
#else
                                  (void)env, (void)clazz, (void)method, (void)key;
#endif
        });
    return result;
}
