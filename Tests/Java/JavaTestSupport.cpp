#include "JavaTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BaseClassAndroid.h"
#include "Director.h"
#include "Files.h"
#include "HTMLHelper.h"
#include "KeyValueStore.h"
#include "ui/VexaScene.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker stops every thread at exit to scan them, and cannot cope with the JVM's;
// leaks are checked by the test programs that run no VM.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace javatest {
namespace {
struct State {
    JavaVmHost host;
    std::string root, assets, data, opener, openerLog;
};

State& state() {
    static State* s = new State();  // lives past the environment's TearDown, which stops the VM
    return *s;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        State& s = state();
        char tmpl[] = "/tmp/rallox2-java-tests-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        s.root = dir;
        s.assets = s.root + "/assets";
        s.data = s.root + "/data";
        s.opener = s.root + "/opener.sh";
        s.openerLog = s.root + "/opener.log";
        ::mkdir(s.assets.c_str(), 0755);
        ::mkdir(s.data.c_str(), 0755);
        // Stands in for xdg-open: writes each argument on a line of its own, then "--".
        writeFile(s.opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + s.openerLog +
                                "'\necho -- >> '" + s.openerLog + "'\n");
        ::chmod(s.opener.c_str(), 0755);
        engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        JniHelper::setMainThread();
        if (!vmWanted()) return;
        JavaVmOptions o;
        o.classPath = RALLOX2_JAVA_TEST_CLASSES_DIR;
        o.assetRoot = s.assets;
        o.dataDir = s.data;
        o.version = "test-version";
        o.openLinks = true;
        o.extraOptions = {"-Xcheck:jni", "-Drallox2.opener=" + s.opener};
        ASSERT_TRUE(s.host.start(o)) << "the test JVM did not start";
    }
    void TearDown() override {
        state().host.stop();
        std::error_code ignored;
        std::filesystem::remove_all(state().root, ignored);
    }
};

const bool gRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment());
    return true;
}();

jclass findClass(const char* classPath) {
    JNIEnv* e = env();
    if (!e) {
        ADD_FAILURE() << "no JVM for " << classPath;
        return nullptr;
    }
    jclass c = e->FindClass(classPath);
    if (!c) {
        e->ExceptionClear();
        ADD_FAILURE() << "no class " << classPath;
    }
    return c;
}

jmethodID findStatic(jclass clazz, const char* name, const char* signature) {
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
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << name << " threw";
    }
}

std::string takeString(jstring s) {
    if (!s) return "<null>";
    std::string out = JniHelper::toUtf8(env(), s);
    env()->DeleteLocalRef(s);
    return out;
}
}  // namespace

JavaVmHost& vmHost() {
    return state().host;
}

bool vmWanted() {
    const char* v = std::getenv("RALLOX2_TEST_WITHOUT_JVM");
    return !(v && *v && std::string(v) != "0");
}

JNIEnv* env() {
    return vmHost().isRunning() ? JniHelper::getEnv() : nullptr;
}

const std::string& assetRoot() {
    return state().assets;
}
const std::string& dataDir() {
    return state().data;
}
const std::string& openerLog() {
    return state().openerLog;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> takeRecorded() {
    std::vector<std::string> out;
    jclass c = findClass("com/vexaworks/test/Recorder");
    jmethodID m = findStatic(c, "take", "()[Ljava/lang/String;");
    if (!m) return out;
    auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(c, m));
    failOnException("Recorder.take");
    const jsize n = array ? env()->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i)
        out.push_back(takeString(static_cast<jstring>(env()->GetObjectArrayElement(array, i))));
    env()->DeleteLocalRef(array);
    env()->DeleteLocalRef(c);
    return out;
}

void resetRecorder() {
    callVoid("com/vexaworks/test/Recorder", "reset", "()V");
}

void setRecorderKeepOnlyLast(bool on) {
    callVoid("com/vexaworks/test/Recorder", "setKeepOnlyLast", "(Z)V", static_cast<jboolean>(on));
}

long long recordedCount() {
    jclass c = findClass("com/vexaworks/test/Recorder");
    jmethodID m = findStatic(c, "count", "()J");
    if (!m) return -1;
    jlong n = env()->CallStaticLongMethod(c, m);
    failOnException("Recorder.count");
    env()->DeleteLocalRef(c);
    return n;
}

std::string lastRecorded() {
    return callString("com/vexaworks/test/Recorder", "last", "()Ljava/lang/String;");
}

void setAnswer(const std::string& key, const char* value) {
    JString k(key);
    jstring v = value ? JniHelper::newString(env(), value) : nullptr;
    callVoid("com/vexaworks/test/Recorder", "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", k.get(), v);
    if (v) env()->DeleteLocalRef(v);
}

#define JAVATEST_CALL(kind, ret, clazz, name, signature, fallback) \
    jmethodID m = findStatic(clazz, name, signature);              \
    if (!m) return fallback;                                       \
    va_list args;                                                  \
    va_start(args, signature);                                     \
    ret r = env()->CallStatic##kind##MethodV(clazz, m, args);      \
    va_end(args);                                                  \
    failOnException(name);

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
    JAVATEST_CALL(Int, jint, clazz, name, signature, -1)
    return r;
}

jboolean callBooleanOn(jclass clazz, const char* name, const char* signature, ...) {
    JAVATEST_CALL(Boolean, jboolean, clazz, name, signature, JNI_FALSE)
    return r;
}

std::string callStringOn(jclass clazz, const char* name, const char* signature, ...) {
    JAVATEST_CALL(Object, jobject, clazz, name, signature, "<no method>")
    return takeString(static_cast<jstring>(r));
}

jobject callObjectOn(jclass clazz, const char* name, const char* signature, ...) {
    JAVATEST_CALL(Object, jobject, clazz, name, signature, nullptr)
    return r;
}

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

jint callInt(const char* classPath, const char* name, const char* signature, ...) {
    jclass c = findClass(classPath);
    jint out = -1;
    if (jmethodID m = findStatic(c, name, signature)) {
        va_list args;
        va_start(args, signature);
        out = env()->CallStaticIntMethodV(c, m, args);
        va_end(args);
        failOnException(name);
    }
    if (c) env()->DeleteLocalRef(c);
    return out;
}

jboolean callBoolean(const char* classPath, const char* name, const char* signature, ...) {
    jclass c = findClass(classPath);
    jboolean out = JNI_FALSE;
    if (jmethodID m = findStatic(c, name, signature)) {
        va_list args;
        va_start(args, signature);
        out = env()->CallStaticBooleanMethodV(c, m, args);
        va_end(args);
        failOnException(name);
    }
    if (c) env()->DeleteLocalRef(c);
    return out;
}

std::string callString(const char* classPath, const char* name, const char* signature, ...) {
    jclass c = findClass(classPath);
    std::string out = "<no method>";
    if (jmethodID m = findStatic(c, name, signature)) {
        va_list args;
        va_start(args, signature);
        jobject r = env()->CallStaticObjectMethodV(c, m, args);
        va_end(args);
        failOnException(name);
        out = takeString(static_cast<jstring>(r));
    }
    if (c) env()->DeleteLocalRef(c);
    return out;
}

JString::JString(const std::string& text) : ref(JniHelper::newString(env(), text)) {}
JString::~JString() {
    if (ref && env()) env()->DeleteLocalRef(ref);
}

JBytes::JBytes(const std::vector<uint8_t>& bytes) : ref(nullptr) {
    if (!env()) return;
    ref = env()->NewByteArray(static_cast<jsize>(bytes.size()));
    env()->SetByteArrayRegion(ref, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
}
JBytes::~JBytes() {
    if (ref && env()) env()->DeleteLocalRef(ref);
}

CapturedFd::CapturedFd(int fd) : mFd(fd) {
    char tmpl[] = "/tmp/rallox2-java-fd-XXXXXX";
    int file = ::mkstemp(tmpl);
    if (file < 0) return;
    mPath = tmpl;
    std::fflush(nullptr);
    mSaved = ::dup(fd);
    ::dup2(file, fd);
    ::close(file);
}

CapturedFd::~CapturedFd() {
    finish();
}

bool CapturedFd::hasOutput() const {
    struct stat st {};
    return !mFinished && ::fstat(mFd, &st) == 0 && st.st_size > 0;
}

std::string CapturedFd::finish() {
    if (mFinished || mSaved < 0) return std::string();
    mFinished = true;
    std::fflush(nullptr);
    ::dup2(mSaved, mFd);
    ::close(mSaved);
    std::string text = readFile(mPath);
    ::unlink(mPath.c_str());
    return text;
}

void BridgeTest::SetUp() {
    engine::setLogSink([this](engine::LogPriority, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        logLines.push_back(line);
    });
    engine::setReportListener([this](const engine::AssertionReport& r) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(r.message);
    });
    engine::Director::getInstance().reset();
    engine::Director::getInstance().runWithScene(VexaScene::create());
    frames(1);
    if (HTMLHelper::hasInstance()) HTMLHelper::getInstance()->stopLoadingAllData();
    if (vmHost().isRunning()) resetRecorder();
    clearCaptured();
}

void BridgeTest::TearDown() {
    BaseClassAndroid::setCommonClassPath("com/vexaworks/common/Common");
    JniHelper::setJavaVM(vmHost().getJavaVM());
    engine::Director::getInstance().reset();
    engine::setLogSink(nullptr);
    engine::setReportListener(nullptr);
}

void BridgeTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
}

bool BridgeTest::logged(const std::string& line) const {
    return countLogged(line) > 0;
}

long BridgeTest::countLogged(const std::string& line) const {
    std::lock_guard<std::mutex> lock(mutex);
    return std::count(logLines.begin(), logLines.end(), line);
}

std::vector<std::string> BridgeTest::reportMessages() const {
    std::lock_guard<std::mutex> lock(mutex);
    return reports;
}

void BridgeTest::clearCaptured() {
    std::lock_guard<std::mutex> lock(mutex);
    logLines.clear();
    reports.clear();
}

}  // namespace javatest
