#pragma once
// The process's Java VM, the JNIEnv of the calling thread, the main thread and its mailbox.
//
// On Android the app hands us its VM; on the desktop the host starts one. Without a VM every
// lookup fails, so each Java call is skipped the way a missing method is and the game plays on.
// Java may call us on any of its threads: what arrives there is posted to the main thread, which
// runs it at the start of its next frame. Nothing else crosses threads.
#include <functional>
#include <string>

#ifdef RALLOX2_HAVE_JNI
#include <jni.h>
#else
// Built without a JDK: opaque stand-ins, never dereferenced, so the bridge compiles and skips.
struct RalloxNoJniEnv;
struct RalloxNoJniVm;
struct RalloxNoJniObject;
struct RalloxNoJniMethod;
typedef RalloxNoJniEnv JNIEnv;
typedef RalloxNoJniVm JavaVM;
typedef RalloxNoJniObject* jobject;
typedef jobject jclass;
typedef jobject jstring;
typedef RalloxNoJniMethod* jmethodID;
#endif

class JniHelper {
public:
    // Null means there is no Java side. The VM must outlive every call made while it is set.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread (as a daemon) when it is not yet;
    // threads we attached are detached when they end. Null without a VM.
    static JNIEnv* getEnv();

    // The calling thread becomes the main thread: the one that runs frames and calls into Java.
    static void setMainThread();
    static bool hasMainThread();
    static bool isMainThread();

    // Runs fn at once on the main thread; from any other thread (or before the main thread is
    // known) it is posted and runs at the start of the main thread's next frame.
    static void runOnMainThread(std::function<void()> fn);
    // For questions Java asks from its own threads: fn runs on the main thread and its answer
    // comes back. If the main thread does not get to it within timeoutMs the fallback is answered.
    static int askMainThread(std::function<int()> fn, int fallback, int timeoutMs = 2000);

    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env, const char* where);

    // A new local Java string of UTF-8 text (UTF-16 inside, so any text survives); null on failure.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The UTF-8 of a Java string. A null string is empty text; false when its characters are
    // unavailable.
    static bool toUtf8(JNIEnv* env, jstring text, std::string& out);
    // The same, with empty text when the characters are unavailable.
    static std::string toUtf8(JNIEnv* env, jstring text);

    // One call on a static method of a class found for this call only: finds the class, looks the
    // method up and runs call(env, class, method). A missing class or method (or no VM) raises the
    // assertion report missingText and nothing else happens. The class reference is deleted and
    // any Java exception cleared afterwards. False when the call was skipped.
    static bool callStaticOnce(const std::string& classPath, const char* method, const char* signature,
                               const char* missingText, const std::function<void(JNIEnv*, jclass, jmethodID)>& call);
};

#ifdef RALLOX2_HAVE_JNI
// A local reference deleted when it goes out of scope.
template <class T>
class JniLocal {
public:
    JniLocal(JNIEnv* env, T ref) : mEnv(env), mRef(ref) {}
    ~JniLocal() {
        if (mEnv && mRef) mEnv->DeleteLocalRef(mRef);
    }
    JniLocal(const JniLocal&) = delete;
    JniLocal& operator=(const JniLocal&) = delete;
    T get() const { return mRef; }
    explicit operator bool() const { return mRef != nullptr; }

private:
    JNIEnv* mEnv;
    T mRef;
};
#endif
