#include "JavaVmHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "BaseClassAndroid.h"
#include "JavaNativeExports.h"
#include "Log.h"

#ifndef RALLOX2_JVM_LIBRARY_PATH
#define RALLOX2_JVM_LIBRARY_PATH ""
#endif
#ifndef RALLOX2_JAVA_CLASSES_DIR
#define RALLOX2_JAVA_CLASSES_DIR ""
#endif

namespace {
bool readable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

std::string executableDirOf(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

#ifdef RALLOX2_HAVE_JNI
using CreateJavaVmFn = jint (*)(JavaVM**, void**, void*);
#endif
}  // namespace

#if defined(__SANITIZE_THREAD__)
#define RALLOX2_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RALLOX2_UNDER_TSAN 1
#endif
#endif
#ifdef RALLOX2_UNDER_TSAN
// Under ThreadSanitizer the JDK's libraries are not instrumented: the libc calls they make are
// seen without their own synchronisation around them, and so are the thread stacks glibc hands
// from one finished JVM thread to the next. Those are ignored; our code, and the JVM calling
// into it, stays checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libjvm.so\n"
           "called_from_lib:libjimage.so\n"
           "called_from_lib:libjava.so\n"
           "called_from_lib:libzip.so\n"
           "called_from_lib:libnio.so\n"
           "called_from_lib:libnet.so\n"
           "race:_dl_deallocate_tls\n";
}
#endif

JavaVmHost::~JavaVmHost() {
    stop();
}

std::string JavaVmHost::findJvmLibrary() {
    // An explicit choice wins, even a missing one: that is how a run without a JDK is tried.
    if (const char* forced = std::getenv("RALLOX2_JVM_LIBRARY")) return readable(forced) ? forced : std::string();
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::string lib = std::string(home) + "/lib/server/libjvm.so";
        if (readable(lib)) return lib;
    }
    const std::string built = RALLOX2_JVM_LIBRARY_PATH;
    return readable(built) ? built : std::string();
}

std::string JavaVmHost::findClassPath(const std::string& executableDir) {
    const std::string beside = executableDir + "/java/classes";
    if (readable(beside + "/com/vexaworks/common/Common.class")) return beside;
    return RALLOX2_JAVA_CLASSES_DIR;
}

bool JavaVmHost::startForHost(bool noJava, bool headless, const std::string& assetRoot, const std::string& dataDir,
                              const char* argv0) {
    JniHelper::setMainThread();
    if (noJava) {
        ENGINE_LOG("Java side off (--no-java)");
        return false;
    }
    JavaVmOptions options;
    options.classPath = findClassPath(executableDirOf(argv0));
    options.assetRoot = assetRoot;
    options.dataDir = dataDir;
#ifdef RALLOX2_VERSION
    options.version = RALLOX2_VERSION;
#endif
    options.openLinks = !headless;
    return start(options);
}

bool JavaVmHost::start(const JavaVmOptions& options) {
#ifdef RALLOX2_HAVE_JNI
    if (mVm) return true;
    const std::string library = findJvmLibrary();
    if (library.empty()) {
        ENGINE_LOG("Java side off: no libjvm.so (set JAVA_HOME to a JDK)");
        return false;
    }
    // Never closed: a VM's library cannot be unloaded.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ENGINE_LOG("Java side off: %s", ::dlerror());
        return false;
    }
    auto create = reinterpret_cast<CreateJavaVmFn>(::dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        ENGINE_LOG("Java side off: %s has no JNI_CreateJavaVM", library.c_str());
        return false;
    }
    const std::string classPath = options.classPath.empty() ? findClassPath(".") : options.classPath;
    std::vector<std::string> texts = {
        "-Djava.class.path=" + classPath,
        "-Drallox2.version=" + options.version,
        "-Drallox2.assetRoot=" + options.assetRoot,
        "-Drallox2.dataDir=" + options.dataDir,
        std::string("-Drallox2.openLinks=") + (options.openLinks ? "true" : "false"),
        // The host keeps its own signal handling (SDL's quit on Ctrl-C).
        "-Xrs",
        // A small side job (ads, analytics, links: a few calls a minute): a small heap and a
        // quick start. Interpreted only, as nothing in it runs long enough to be worth compiling,
        // and without the shared class archive, which this JDK always maps at a random address
        // and so has to relocate, dirtying all 12 MB of it; loading the few classes the side
        // needs costs less memory than that, for about 20 ms more start-up.
        "-Xmx96m",
        "-XX:+UseSerialGC",
        "-Xint",
        "-Xshare:off",
    };
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(texts[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK || !vm || !env) {
        ENGINE_LOG("Java side off: the Java VM did not start (%d)", static_cast<int>(result));
        return false;
    }
    mVm = vm;
    JniHelper::setMainThread();
    mRegisteredClasses = JavaNativeExports::registerAllNatives(env);
    const int expected = static_cast<int>(JavaNativeExports::classPaths().size());
    if (mRegisteredClasses != expected)
        ENGINE_LOG("Java side: natives registered on %d of %d classes", mRegisteredClasses, expected);
    JniHelper::setJavaVM(vm);
    ENGINE_LOG("Java side on: %s, classes %s", library.c_str(), classPath.c_str());
    return true;
#else
    (void)options;
    ENGINE_LOG("Java side off: built without a JDK");
    return false;
#endif
}

void JavaVmHost::stop() {
#ifdef RALLOX2_HAVE_JNI
    if (!mVm) return;
    JniHelper::setJavaVM(nullptr);
    // Waits for Java's own non-daemon threads; ours are daemons.
    mVm->DestroyJavaVM();
    mVm = nullptr;
    ENGINE_LOG("Java side stopped");
#endif
}

void JavaVmHost::queueTextInputAnswer(bool ok, const std::string& text) {
    const std::string answer = text;
    JniHelper::callStaticOnce(
        BaseClassAndroid::getCommonClassPath(), "provideInput", "(ZLjava/lang/String;)V",
        "Could not find provideInput method from java.", [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
            JniLocal<jstring> jText(env, JniHelper::newString(env, answer));
            env->CallStaticVoidMethod(clazz, method, static_cast<jboolean>(ok ? JNI_TRUE : JNI_FALSE), jText.get());
#else
                                  (void)env, (void)clazz, (void)method, (void)ok;
#endif
        });
}
