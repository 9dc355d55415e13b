#pragma once
// What the test programs that run on a real JVM share: the one VM of the process, started by a
// global environment in a temporary directory of its own; lookups and static calls into Java that
// fail the test when a class or method is missing or a call throws; the stand-ins' Recorder; the
// desktop Java side loaded beside the stand-ins; local Java values for arguments.
//
// RALLOX2_TEST_WITHOUT_JVM=1 starts no VM (for ThreadSanitizer runs): tests that need one skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "JavaVmHost.h"
#include "JniHelper.h"

namespace jvmtest {

// Registers the process's JVM environment; call once, during static initialisation. At the start
// of the run it makes a directory from rootTemplate (a mkdtemp pattern), lets prepare lay it out
// and fill in the VM's options, and starts the VM (unless vmWanted() is false); at the end it
// stops the VM and removes the directory.
using PrepareVm = std::function<void(const std::string& root, JavaVmOptions& options)>;
bool addJvmEnvironment(const char* rootTemplate, PrepareVm prepare);

// The process's VM host; isRunning() is false without a VM.
JavaVmHost& vmHost();
bool vmWanted();
JNIEnv* env();

// Lookups that fail the test when nothing is found.
jclass findClass(const char* classPath);
jmethodID findStatic(jclass clazz, const char* name, const char* signature);
// Fails the test when the last call threw, clearing the exception.
void failOnException(const char* name);
// The string as UTF-8, "<null>" for null; deletes the local reference.
std::string takeString(jstring s);

// Static calls by class path or on a class object (from any class loader).
void callVoid(const char* classPath, const char* name, const char* signature, ...);
void callVoidOn(jclass clazz, const char* name, const char* signature, ...);
jint callIntOn(jclass clazz, const char* name, const char* signature, ...);
jboolean callBooleanOn(jclass clazz, const char* name, const char* signature, ...);

// The calls the Recorder of the stand-ins at recorderClassPath noted since the last take.
std::vector<std::string> takeRecorded(const char* recorderClassPath);

// A class of the desktop Java side (dotted name), loaded once per process in a class loader of its
// own (Support/java's DesktopSide), with the game's natives registered on it.
jclass desktopClass(const std::string& name);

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

}  // namespace jvmtest

// At the start of a test that needs the VM: skips when the run has none on purpose, fails when
// the VM should be there and is not.
#define NEED_VM()                                                                                     \
    do {                                                                                              \
        if (!::jvmtest::vmWanted()) GTEST_SKIP() << "this run has no JVM (RALLOX2_TEST_WITHOUT_JVM)"; \
        ASSERT_TRUE(::jvmtest::vmHost().isRunning()) << "the test JVM is not running";                \
    } while (0)
