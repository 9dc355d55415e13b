/*
 * Prepares the directories and options for the test VM, wraps static Java calls made through JNI,
 * and gives the tests their fixture. A registered callback fills in the shared paths, which the
 * accessors and tests then read. The call helpers look up a method, pass on the variable
 * arguments, and report a pending exception before returning. The fixture captures log lines and
 * assertion reports under one mutex and puts the global state back after each test.
 */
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

namespace javatest {
namespace {
// Where the VM was told its assets, data and link opener are.
struct Paths {
    std::string assets, data, opener, openerLog;
};

// A function-local static is built on first use, so it is ready even when asked for during static
// initialisation.
Paths& paths() {
    static Paths p;
    return p;
}

// Initialising this constant is what registers the environment, so no test has to call anything.
// The callback receives the root directory under which all the paths are laid out.
const bool gRegistered = jvmtest::addJvmEnvironment("/tmp/rallox2-java-tests-XXXXXX", [](const std::string& root,
                                                                                        JavaVmOptions& o) {
    Paths& p = paths();
    p.assets = root + "/assets";
    p.data = root + "/data";
    p.opener = root + "/opener.sh";
    p.openerLog = root + "/opener.log";
    ::mkdir(p.assets.c_str(), 0755);
    ::mkdir(p.data.c_str(), 0755);
    // Stands in for xdg-open: writes each argument on a line of its own, then "--".
    writeFile(p.opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + p.openerLog +
                            "'\necho -- >> '" + p.openerLog + "'\n");
    ::chmod(p.opener.c_str(), 0755);
    // Stored values stay in memory, so a run leaves no saved state on disk for the next.
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    o.classPath = RALLOX2_JAVA_TEST_CLASSES_DIR;
    o.assetRoot = p.assets;
    o.dataDir = p.data;
    o.version = "test-version";
    o.openLinks = true;
    // -Xcheck:jni makes the VM check the arguments of JNI calls, and the property names the script
    // to start for links.
    o.extraOptions = {"-Xcheck:jni", "-Drallox2.opener=" + p.opener};
});
}  // namespace

const std::string& assetRoot() {
    return paths().assets;
}
const std::string& dataDir() {
    return paths().data;
}
const std::string& openerLog() {
    return paths().openerLog;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// text is complete for whoever reads it next.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> takeRecorded() {
    return jvmtest::takeRecorded("com/vexaworks/test/Recorder");
}

void resetRecorder() {
    callVoid("com/vexaworks/test/Recorder", "reset", "()V");
}

void setRecorderKeepOnlyLast(bool on) {
    callVoid("com/vexaworks/test/Recorder", "setKeepOnlyLast", "(Z)V", static_cast<jboolean>(on));
}

// Returns -1 if the method is not found, which no real count can be.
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

// A null value is passed on as a Java null, which differs from an empty string.
void setAnswer(const std::string& key, const char* value) {
    JString k(key);
    jstring v = value ? JniHelper::newString(env(), value) : nullptr;
    callVoid("com/vexaworks/test/Recorder", "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", k.get(), v);
    if (v) env()->DeleteLocalRef(v);
}

// Declares its variables in the calling function and may return from it, so use it once, at the
// top. The signature must be that function's last named parameter, because va_start depends on it.
// With kind Object it calls CallStaticObjectMethodV.
#define JAVATEST_CALL(kind, ret, clazz, name, signature, fallback) \
    jmethodID m = findStatic(clazz, name, signature);              \
    if (!m) return fallback;                                       \
    va_list args;                                                  \
    va_start(args, signature);                                     \
    ret r = env()->CallStatic##kind##MethodV(clazz, m, args);      \
    va_end(args);                                                  \
    failOnException(name);

std::string callStringOn(jclass clazz, const char* name, const char* signature, ...) {
    JAVATEST_CALL(Object, jobject, clazz, name, signature, "<no method>")
    return takeString(static_cast<jstring>(r));
}

// The caller owns the returned local reference and has to delete it.
jobject callObjectOn(jclass clazz, const char* name, const char* signature, ...) {
    JAVATEST_CALL(Object, jobject, clazz, name, signature, nullptr)
    return r;
}

// Finds the class by path and releases that reference itself, whereas the "On" variants leave the
// class to the caller. A missing method gives -1.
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

// Points the descriptor at a temporary file and keeps a duplicate of the old target for finish().
// Flushing first sends text already buffered to its old destination instead of into the capture.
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

// Restores the descriptor even if a test leaves early; after an explicit finish() this does
// nothing.
CapturedFd::~CapturedFd() {
    finish();
}

// While redirected, the descriptor is the file itself, so its size shows what has arrived. Text
// still in stdio buffers is not counted.
bool CapturedFd::hasOutput() const {
    struct stat st {};
    return !mFinished && ::fstat(mFd, &st) == 0 && st.st_size > 0;
}

std::string CapturedFd::finish() {
    if (mFinished || mSaved < 0) return std::string();
    mFinished = true;
    // Must come before the descriptor is restored, or buffered text would miss the file.
    std::fflush(nullptr);
    ::dup2(mSaved, mFd);
    ::close(mSaved);
    std::string text = readFile(mPath);
    ::unlink(mPath.c_str());
    return text;
}

// Hooks up the capture first and clears it last, so a test sees only its own lines and not those
// of the set-up.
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
    // Asking hasInstance first avoids creating the helper just to stop it.
    if (HTMLHelper::hasInstance()) HTMLHelper::getInstance()->stopLoadingAllData();
    if (vmHost().isRunning()) resetRecorder();
    clearCaptured();
}

// Restores the class path and VM that a test may have changed. The sinks hold a pointer to this
// fixture and are removed before it is destroyed, but after the reset, whose messages they can
// still take.
void BridgeTest::TearDown() {
    BaseClassAndroid::setCommonClassPath("com/vexaworks/common/Common");
    JniHelper::setJavaVM(vmHost().getJavaVM());
    engine::Director::getInstance().reset();
    engine::setLogSink(nullptr);
    engine::setReportListener(nullptr);
}

void BridgeTest::frames(int n) {
    // Uses a fixed step, so 60 frames are one second of game time however fast they run.
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
}

bool BridgeTest::logged(const std::string& line) const {
    return countLogged(line) > 0;
}

// Counts whole lines that match exactly; a line that merely contains the text does not count.
long BridgeTest::countLogged(const std::string& line) const {
    std::lock_guard<std::mutex> lock(mutex);
    return std::count(logLines.begin(), logLines.end(), line);
}

// Returns a copy made under the lock, so later reports do not change what the caller holds.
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
