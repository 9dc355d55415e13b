#pragma once
// The one JVM of a java_tests process, started once by a global environment with -Xcheck:jni and
// the stand-in Java classes; calls into Java from the tests; captured log lines, reports and
// output; a running scene for the per-frame helpers.
//
// RALLOX2_TEST_WITHOUT_JVM=1 starts no VM (for ThreadSanitizer runs): tests that need one skip.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "JavaVmHost.h"
#include "JniHelper.h"
#include "Log.h"

namespace javatest {

// The process's VM host; isRunning() is false without a VM.
JavaVmHost& vmHost();
bool vmWanted();
JNIEnv* env();

// Temporary directories the VM was told about.
const std::string& assetRoot();  // -Drallox2.assetRoot
const std::string& dataDir();    // -Drallox2.dataDir
const std::string& openerLog();  // what the stand-in opener (-Drallox2.opener) was started with
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// The stand-ins' Recorder.
std::vector<std::string> takeRecorded();
void resetRecorder();
void setRecorderKeepOnlyLast(bool on);
long long recordedCount();
std::string lastRecorded();
// A null value makes the stand-in answer null.
void setAnswer(const std::string& key, const char* value);

// Static calls into Java by class path; a missing class or method fails the test.
void callVoid(const char* classPath, const char* name, const char* signature, ...);
jint callInt(const char* classPath, const char* name, const char* signature, ...);
jboolean callBoolean(const char* classPath, const char* name, const char* signature, ...);
// The answer as UTF-8; "<null>" for null.
std::string callString(const char* classPath, const char* name, const char* signature, ...);
// The same on a class object (from any class loader).
void callVoidOn(jclass clazz, const char* name, const char* signature, ...);
jint callIntOn(jclass clazz, const char* name, const char* signature, ...);
jboolean callBooleanOn(jclass clazz, const char* name, const char* signature, ...);
std::string callStringOn(jclass clazz, const char* name, const char* signature, ...);
jobject callObjectOn(jclass clazz, const char* name, const char* signature, ...);

// A local Java string / byte array for passing as an argument; deleted with the holder.
struct JString {
    explicit JString(const std::string& text);
    ~JString();
    jstring get() const { return ref; }
    jstring ref;
};
struct JBytes {
    explicit JBytes(const std::vector<uint8_t>& bytes);
    ~JBytes();
    jbyteArray get() const { return ref; }
    jbyteArray ref;
};

// Everything written to a file descriptor between construction and finish().
class CapturedFd {
public:
    explicit CapturedFd(int fd);
    ~CapturedFd();
    std::string finish();
    // Whether anything has been written so far.
    bool hasOutput() const;

private:
    int mFd;
    int mSaved = -1;
    std::string mPath;
    bool mFinished = false;
};

// Log lines and assertion reports of one test, the stand-ins' recorder cleared, a fresh scene
// running, and the bridge's process-wide settings restored afterwards.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void frames(int n);
    bool logged(const std::string& line) const;
    long countLogged(const std::string& line) const;
    std::vector<std::string> reportMessages() const;
    void clearCaptured();

    mutable std::mutex mutex;
    std::vector<std::string> logLines;
    std::vector<std::string> reports;
};

}  // namespace javatest

// At the start of a test that needs the VM: skips when the run has none on purpose, fails when
// the VM should be there and is not.
#define NEED_VM()                                                                                      \
    do {                                                                                               \
        if (!::javatest::vmWanted()) GTEST_SKIP() << "this run has no JVM (RALLOX2_TEST_WITHOUT_JVM)"; \
        ASSERT_TRUE(::javatest::vmHost().isRunning()) << "the test JVM is not running";                \
    } while (0)
