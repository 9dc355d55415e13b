/*
 * Keeps the Java VM and the main thread's id in atomics, so any thread may ask for them. getEnv
 * turns the stored VM into an environment for the calling thread, and callStaticOnce builds on it
 * to look up and make a single Java call. Work for the main thread goes through the Director:
 * runOnMainThread posts it and returns, while askMainThread posts it and waits a limited time for
 * the answer. Built without JNI, the Java-facing methods give null or false, and the thread
 * methods work unchanged.
 */
#include "JniHelper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Director.h"
#include "Log.h"
#include "localization/LocalizationJni.h"

namespace {
std::atomic<JavaVM*> gVm{nullptr};
std::atomic<bool> gHasMainThread{false};
std::atomic<std::thread::id> gMainThread{};

#ifdef RALLOX2_HAVE_JNI
// A thread we attached detaches itself when it ends, unless the VM is gone by then.
struct AttachedThread {
    // Stays null on threads that were attached by someone else, so the destructor leaves their
    // attachment alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm && vm == gVm.load()) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;
#endif
}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    gVm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return gVm.load();
}

JNIEnv* JniHelper::getEnv() {
#ifdef RALLOX2_HAVE_JNI
    JavaVM* vm = gVm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint r = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (r == JNI_OK) return env;
    // JNI_EDETACHED is the one result that attaching can cure; any other, such as an unsupported
    // version, ends here.
    if (r != JNI_EDETACHED) {
        ENGINE_LOG_ERROR("JniHelper: the Java VM gave no environment (%d)", static_cast<int>(r));
        return nullptr;
    }
    // Daemon, so a thread we attached never holds up the VM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        ENGINE_LOG_ERROR("JniHelper: could not attach this thread to the Java VM");
        return nullptr;
    }
    // Arms the thread-local destructor. Only this path sets it, because a thread that Java itself
    // owns must not be detached by us.
    tAttached.vm = vm;
    return env;
#else
    return nullptr;
#endif
}

void JniHelper::setMainThread() {
    // The id goes in before the flag, so a thread that sees the flag set also finds a valid id to
    // compare with.
    gMainThread.store(std::this_thread::get_id());
    gHasMainThread.store(true);
}

bool JniHelper::hasMainThread() {
    return gHasMainThread.load();
}

bool JniHelper::isMainThread() {
    return gHasMainThread.load() && gMainThread.load() == std::this_thread::get_id();
}

void JniHelper::runOnMainThread(std::function<void()> fn) {
    if (isMainThread()) {
        fn();
        return;
    }
    engine::Director::getInstance().runOnMainThread(std::move(fn));
}

// fn may still run after the caller has been given the fallback, so it must own whatever it uses;
// a reference to the caller's locals could dangle by then.
int JniHelper::askMainThread(std::function<int()> fn, int fallback, int timeoutMs) {
    // Before the main thread is known there is no one to ask: answer here, as a lone thread would.
    if (isMainThread() || !hasMainThread()) return fn();
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        int value = 0;
    };
    // Shared, so an answer that comes after we gave up has somewhere to go.
    auto answer = std::make_shared<Answer>();
    engine::Director::getInstance().runOnMainThread([answer, fn = std::move(fn)] {
        // fn runs before the lock is taken. The waiting thread needs the mutex to return from its
        // wait, so a slow fn run under the lock would hold it past its timeout.
        int value = fn();
        std::lock_guard<std::mutex> lock(answer->mutex);
        answer->value = value;
        answer->done = true;
        answer->ready.notify_all();
    });
    std::unique_lock<std::mutex> lock(answer->mutex);
    // The done flag covers both an answer that arrived before the wait began and a spurious
    // wakeup. With timeoutMs 2000 and an fn that finishes after 2500 ms, the caller gets the
    // fallback and the late value lands in the shared Answer unread.
    if (!answer->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answer->done; })) {
        ENGINE_LOG("JniHelper: the main thread did not answer in time; answering %d", fallback);
        return fallback;
    }
    return answer->value;
}

// Few JNI functions may be called while an exception is pending, so this has to run before the
// thread goes on using its environment.
bool JniHelper::clearException(JNIEnv* env, const char* where) {
#ifdef RALLOX2_HAVE_JNI
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints and clears
    env->ExceptionClear();
    ENGINE_LOG("JniHelper: Java threw in %s", where);
    return true;
#else
    (void)env;
    (void)where;
    return false;
#endif
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
#ifdef RALLOX2_HAVE_JNI
    if (!env) return nullptr;
    // NewStringUTF takes Java's own dialect of UTF-8 only; going through UTF-16 takes any text.
    const std::u16string text = LocalizationJni::utf8ToUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) clearException(env, "NewString");
    return s;
#else
    (void)env;
    (void)utf8;
    return nullptr;
#endif
}

bool JniHelper::toUtf8(JNIEnv* env, jstring text, std::string& out) {
    out.clear();
    if (!text) return true;
#ifdef RALLOX2_HAVE_JNI
    if (!env) return false;
    // The length counts UTF-16 units, not characters: a character outside the basic plane counts
    // as 2. It is passed on explicitly because the characters need not end in a zero.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return false;
    }
    out = LocalizationJni::utf16ToUtf8(
        std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length)));
    // The conversion above has already copied the text, so the VM's buffer can go back here; each
    // successful GetStringChars needs this release.
    env->ReleaseStringChars(text, chars);
    return true;
#else
    (void)env;
    return false;
#endif
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    std::string out;
    toUtf8(env, text, out);
    return out;
}

bool JniHelper::callStaticOnce(const std::string& classPath, const char* method, const char* signature,
                               const char* missingText, const std::function<void(JNIEnv*, jclass, jmethodID)>& call) {
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = getEnv();
    jclass clazz = env ? env->FindClass(classPath.c_str()) : nullptr;
    if (env && !clazz) env->ExceptionClear();  // NoClassDefFoundError
    jmethodID id = clazz ? env->GetStaticMethodID(clazz, method, signature) : nullptr;
    if (clazz && !id) env->ExceptionClear();  // NoSuchMethodError
    // A null id stands for all three failures, since no VM leaves the class null and no class
    // leaves the id null.
    if (!id) {
        if (clazz) env->DeleteLocalRef(clazz);
        ENGINE_REPORT(missingText);
        return false;
    }
    call(env, clazz, id);
    clearException(env, method);
    env->DeleteLocalRef(clazz);
    // True says that the call was made, even if Java threw during it.
    return true;
#else
    (void)classPath;
    (void)method;
    (void)signature;
    (void)call;
    ENGINE_REPORT(missingText);
    return false;
#endif
}
