#pragma once
// The desktop's Java side: an embedded JVM running the classes of Hosts/Desktop/java.
//
// libjvm is opened at run time (JAVA_HOME first, then the JDK the build found), so the binary
// runs on machines without a JDK; there, as with --no-java, the game has no Java side and every
// Java call is skipped as a missing method is. Natives are registered on their classes, so no
// System.loadLibrary is needed. One VM per process: a VM that was stopped cannot start again.
#include <string>
#include <vector>

#include "JniHelper.h"

struct JavaVmOptions {
    std::string classPath;                  // empty: found beside the binary or in the build
    std::string assetRoot;                  // pages are read only below it
    std::string dataDir;                    // analytics.jsonl goes here
    std::string version;                    // answers getProperty("version")
    bool openLinks = true;                  // false: links are logged, not opened (headless runs)
    std::vector<std::string> extraOptions;  // more VM options, e.g. -Xcheck:jni
};

class JavaVmHost {
public:
    JavaVmHost() = default;
    ~JavaVmHost();
    JavaVmHost(const JavaVmHost&) = delete;
    JavaVmHost& operator=(const JavaVmHost&) = delete;

    // Starts the VM, registers the natives and hands the VM to the bridge; the calling thread
    // becomes the main thread. False (logged) when there is no usable JDK or the VM fails.
    bool start(const JavaVmOptions& options);
    // The host's start-up: records the main thread, then starts unless noJava is set.
    bool startForHost(bool noJava, bool headless, const std::string& assetRoot, const std::string& dataDir,
                      const char* argv0);
    // Takes the VM away from the bridge and destroys it.
    void stop();
    bool isRunning() const { return mVm != nullptr; }
    JavaVM* getJavaVM() const { return mVm; }
    // How many of the classes with natives had them registered.
    int getRegisteredClassCount() const { return mRegisteredClasses; }

    // Queues the answer of the desktop's text-input dialog.
    void queueTextInputAnswer(bool ok, const std::string& text);

    // $RALLOX2_JVM_LIBRARY when set (even if missing), else libjvm.so from $JAVA_HOME, else the
    // one the build found; empty when there is none.
    static std::string findJvmLibrary();
    // build/java/classes: beside the binary ("java/classes"), else the build's own.
    static std::string findClassPath(const std::string& executableDir);

private:
    JavaVM* mVm = nullptr;
    int mRegisteredClasses = 0;
};
