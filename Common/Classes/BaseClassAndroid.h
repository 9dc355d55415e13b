#pragma once
// A binding between one native service and one Java class whose static methods serve it, plus
// the one-shot calls on the common Java class that screens make without keeping a binding.
//
// Going to the background releases the class reference (pause); coming back rebinds (resume).
// While unbound no method id is found and every call is skipped.
#include <string>

#include "JniHelper.h"

class BaseClassAndroid {
public:
    BaseClassAndroid();
    virtual ~BaseClassAndroid();
    BaseClassAndroid(const BaseClassAndroid&) = delete;
    BaseClassAndroid& operator=(const BaseClassAndroid&) = delete;

    // Stores the class path ("com/vexaworks/common/Common") and binds at once.
    void initAndroidClass(const std::string& classPath);
    // Binds to the stored class path; when already bound only with force.
    void initRopeClass(bool force);
    // Drops the class reference and the environment; the path stays for resume().
    virtual void pause();
    // Rebinds when a class path is stored.
    virtual void resume();
    bool isPausedByStaticPause() const { return mRopeClass == nullptr; }

    // A static method of the bound class, or null (logged) when unbound or missing.
    jmethodID GetStaticMethodIDBase(const char* name, const char* signature);

    const std::string& getClassPath() const { return mClassPath; }
    jclass getRopeClass() const { return mRopeClass; }
    JNIEnv* getJNIEnv() const { return mJNIEnv; }

    // One-shot calls on the common Java class.
    static void launchEmailBothPlatforms(const std::string& recipient, const std::string& subject);
    static void launchEmailBothPlatformsContent(const std::string& recipient, const std::string& subject,
                                                const std::string& body);
    static void setPropertyToPlatform(const std::string& key, const std::string& value);
    // The property's text; "-1" when getProperty cannot be found, "-2" when it answered null,
    // "-3" when the characters of its answer are unavailable.
    static std::string getPropertyFromPlatform(const std::string& key);

    // The class the one-shot calls reach, "com/vexaworks/common/Common". Tests point it at
    // stand-ins to see what a missing class or method does.
    static const std::string& getCommonClassPath();
    static void setCommonClassPath(const std::string& classPath);

protected:
    // The environment for a call from this thread: Java references are shared by all threads,
    // environments are not.
    static JNIEnv* envForCall() { return JniHelper::getEnv(); }

private:
    std::string mClassPath;
    JNIEnv* mJNIEnv = nullptr;
    jclass mRopeClass = nullptr;  // a global reference
};
