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

#include "Log.h"
#include "Support/JvmTestSupport.h"

namespace javatest {

// The VM, lookups, calls and Java values of the shared JVM support.
using namespace jvmtest;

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
jint callInt(const char* classPath, const char* name, const char* signature, ...);
jboolean callBoolean(const char* classPath, const char* name, const char* signature, ...);
// The answer as UTF-8; "<null>" for null.
std::string callString(const char* classPath, const char* name, const char* signature, ...);
// The same on a class object (from any class loader).
std::string callStringOn(jclass clazz, const char* name, const char* signature, ...);
jobject callObjectOn(jclass clazz, const char* name, const char* signature, ...);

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
