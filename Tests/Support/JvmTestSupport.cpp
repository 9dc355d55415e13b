/*
 * Runs one Java VM for the whole test program and wraps calls to static Java methods, so that a
 * missing class, a missing method or a thrown exception becomes a test failure. The registered
 * environment makes a temporary root, lets the caller fill in the VM options and starts the VM
 * before the first test. The helpers then reach it through env(), which is null unless the VM is
 * running. A call looks up the method by name and signature, passes its variable arguments on and
 * clears any exception, because most JNI functions must not be called with one pending.
 */
#include "JvmTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Files.h"
#include "JavaNativeExports.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker stops every thread at exit to scan them, and cannot cope with the JVM's;
// leaks are checked by the test programs that run no VM.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace jvmtest {
namespace {

struct State {
    JavaVmHost host;
    std::string root;
};

State& state() {
    static State* s = new State();  // lives past the environment's TearDown, which stops the VM
    return *s;
}

class JvmEnvironment : public ::testing::Environment {
public:
    JvmEnvironment(const char* rootTemplate, PrepareVm prepare)
        : mRootTemplate(rootTemplate), mPrepare(std::move(prepare)) {}

    void SetUp() override {
        State& s = state();
        // A copy, because mkdtemp writes the final name into its buffer.
        std::string tmpl = mRootTemplate;
        const char* dir = ::mkdtemp(tmpl.data());
        ASSERT_NE(dir, nullptr);
        s.root = dir;
        JavaVmOptions o;
        // Runs before start() reads the options, and also when no VM is wanted, so the root is
        // prepared either way.
        mPrepare(s.root, o);
        engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
        JniHelper::setMainThread();
        // Running without a VM is a valid setup, not a failure; env() then stays null.
        if (!vmWanted()) return;
        ASSERT_TRUE(s.host.start(o)) << "the test JVM did not start";
    }
    void TearDown() override {
        // The VM stops before its root is deleted. This also runs when the VM was never started.
        state().host.stop();
        std::error_code ignored;
        std::filesystem::remove_all(state().root, ignored);
    }

private:
    std::string mRootTemplate;
    PrepareVm mPrepare;
};

}  // namespace

bool addJvmEnvironment(const char* rootTemplate, PrepareVm prepare) {
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment(rootTemplate, std::move(prepare)));
    // The constant result lets a caller register from the initializer of a global, ahead of
    // RUN_ALL_TESTS.
    return true;
}

JavaVmHost& vmHost() {
    return state().host;
}

bool vmWanted() {
    const char* v = std::getenv("RALLOX2_TEST_WITHOUT_JVM");
    // Unset, empty and "0" all keep the VM; any other value, even "false", turns it off.
    return !(v && *v && std::string(v) != "0");
}

JNIEnv* env() {
    return vmHost().isRunning() ? JniHelper::getEnv() : nullptr;
}

// Takes the slash form of the name and returns a local reference that the caller must delete.
jclass findClass(const char* classPath) {
    JNIEnv* e = env();
    if (!e) {
        ADD_FAILURE() << "no JVM for " << classPath;
        return nullptr;
    }
    jclass c = e->FindClass(classPath);
    if (!c) {
        // A failed lookup leaves a Java exception pending, which would spoil the next JNI call.
        e->ExceptionClear();
        ADD_FAILURE() << "no class " << classPath;
    }
    return c;
}

jmethodID findStatic(jclass clazz, const char* name, const char* signature) {
    // Silent, because findClass has already reported the failure; callers can chain the two
    // without a check between them.
    if (!clazz) return nullptr;
    jmethodID m = env()->GetStaticMethodID(clazz, name, signature);
    if (!m) {
        env()->ExceptionClear();
        ADD_FAILURE() << "no method " << name << signature;
    }
    return m;
}

void failOnException(const char* name) {
    if (env()->ExceptionCheck()) {
        // Prints the Java stack trace, which is lost once the exception is cleared.
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << name << " threw";
    }
}

// Consumes the reference: the caller must not use s afterwards. A null string becomes "<null>", so
// it differs from an empty one.
std::string takeString(jstring s) {
    if (!s) return "<null>";
    std::string out = JniHelper::toUtf8(env(), s);
    env()->DeleteLocalRef(s);
    return out;
}

// The variable arguments are not checked by the compiler and must match the signature, so "(I)V"
// takes exactly one jint.
void callVoid(const char* classPath, const char* name, const char* signature, ...) {
    jclass c = findClass(classPath);
    jmethodID m = findStatic(c, name, signature);
    if (m) {
        va_list args;
        va_start(args, signature);
        env()->CallStaticVoidMethodV(c, m, args);
        va_end(args);
        failOnException(name);
    }
    if (c) env()->DeleteLocalRef(c);
}

// Works on a class the caller keeps, so the reference is not deleted here.
void callVoidOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    if (!m) return;
    va_list args;
    va_start(args, signature);
    env()->CallStaticVoidMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
}

jint callIntOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    // -1 only fills the return value; the failed lookup has already failed the test.
    if (!m) return -1;
    va_list args;
    va_start(args, signature);
    jint r = env()->CallStaticIntMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
    return r;
}

jboolean callBooleanOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    if (!m) return JNI_FALSE;
    va_list args;
    va_start(args, signature);
    jboolean r = env()->CallStaticBooleanMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
    return r;
}

std::vector<std::string> takeRecorded(const char* recorderClassPath) {
    std::vector<std::string> out;
    jclass c = findClass(recorderClassPath);
    jmethodID m = findStatic(c, "take", "()[Ljava/lang/String;");
    if (!m) return out;
    auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(c, m));
    failOnException("Recorder.take");
    // A null array counts as empty. Within the loop takeString frees each element's reference, so
    // a long recording does not pile up local references.
    const jsize n = array ? env()->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i)
        out.push_back(takeString(static_cast<jstring>(env()->GetObjectArrayElement(array, i))));
    env()->DeleteLocalRef(array);
    env()->DeleteLocalRef(c);
    return out;
}

// Loads a class by its dotted name once and caches it. The cache owns the returned reference, so
// callers must not delete it; a failed load is not cached and is tried again next time.
jclass desktopClass(const std::string& name) {
    static std::map<std::string, jclass> classes;
    auto it = classes.find(name);
    if (it != classes.end()) return it->second;
    JString dir(RALLOX2_JAVA_CLASSES_DIR);
    JString dotted(name);
    jclass loader = findClass("com/vexaworks/testsupport/DesktopSide");
    jmethodID load = findStatic(loader, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    if (!load) return nullptr;
    jobject local = env()->CallStaticObjectMethod(loader, load, dir.get(), dotted.get());
    failOnException("DesktopSide.load");
    env()->DeleteLocalRef(loader);
    if (!local) {
        ADD_FAILURE() << "desktop class " << name << " did not load";
        return nullptr;
    }
    // A local reference would not outlive its native frame or work on other threads, so the cache
    // needs a global one.
    auto clazz = static_cast<jclass>(env()->NewGlobalRef(local));
    env()->DeleteLocalRef(local);
    std::string path = name;
    // "a.b.C" becomes "a/b/C", the form in which the class list names its entries.
    std::replace(path.begin(), path.end(), '.', '/');
    const auto& withNatives = JavaNativeExports::classPaths();
    // Classes outside the list have no natives to bind. Cached classes return earlier, so each is
    // registered once, before any caller can use it.
    if (std::find(withNatives.begin(), withNatives.end(), path) != withNatives.end()) {
        EXPECT_TRUE(JavaNativeExports::registerNatives(env(), path, clazz)) << path;
    }
    classes[name] = clazz;
    return clazz;
}

JString::JString(const std::string& text) : ref(JniHelper::newString(env(), text)) {}
JString::~JString() {
    // The VM may have stopped in the meantime; then there is no environment left to delete
    // through.
    if (ref && env()) env()->DeleteLocalRef(ref);
}

JBytes::JBytes(const std::vector<uint8_t>& bytes) : ref(nullptr) {
    // Without a VM ref stays null, which the destructor accepts.
    if (!env()) return;
    ref = env()->NewByteArray(static_cast<jsize>(bytes.size()));
    // Copies the bytes, so the vector may go away afterwards. Java bytes are signed: 0xFF arrives
    // as -1.
    env()->SetByteArrayRegion(ref, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
}
JBytes::~JBytes() {
    if (ref && env()) env()->DeleteLocalRef(ref);
}

}  // namespace jvmtest
