/*
 * Runs one text-input question at a time. askForInput stores the question and resets the flags,
 * then opens the Java dialog; inputChanged stores the answer; update sees waiting and received
 * both set and calls the callback once. A new question replaces an unanswered one together with
 * its callback.
 */
#include "InputHelper.h"

#include "BaseClassAndroid.h"
#include "Log.h"
#include "ui/VexaScene.h"

InputHelper* InputHelper::mInstance = nullptr;

InputHelper::InputHelper() {
    if (mInstance) ENGINE_REPORT("InputHelper: a second instance replaces the singleton");
    mInstance = this;
}

InputHelper::~InputHelper() {
    if (mInstance == this) mInstance = nullptr;
}

InputHelper* InputHelper::getInstance() {
    if (!mInstance) new InputHelper();  // registers itself; never released
    mInstance->attachToScene();
    return mInstance;
}

bool InputHelper::hasInstance() {
    return mInstance != nullptr;
}

void InputHelper::attachToScene() {
    if (!VexaScene::isInitialized()) return;
    VexaScene* scene = VexaScene::getInstance();
    if (getParent() == scene) return;
    if (getParent()) removeFromParentAndCleanup(true);
    scene->addChild(this);
    scheduleUpdate();
}

void InputHelper::askForInput(const std::string& newTitle, const std::string& newDefaultText, bool flag, int number,
                              Callback newCallback) {
    callback = std::move(newCallback);
    title = newTitle;
    defaultText = newDefaultText;
    // Cleared only after defaultText is copied, so a caller may pass getContent() as the default
    // text.
    receivedText.clear();
    finishedOk = false;
    received = false;
    // Set before the dialog opens, so an answer given during the call is not wiped by this reset.
    waiting = true;
    JniHelper::callStaticOnce(
        BaseClassAndroid::getCommonClassPath(), "askForUserInput", "(Ljava/lang/String;Ljava/lang/String;IZ)V",
        "Could not find askForUserInput method from java.", [&](JNIEnv* env, jclass clazz, jmethodID method) {
#ifdef RALLOX2_HAVE_JNI
            JniLocal<jstring> jTitle(env, JniHelper::newString(env, title));
            JniLocal<jstring> jDefault(env, JniHelper::newString(env, defaultText));
            // Java takes the int before the boolean, as in the signature; the C++ parameters come
            // the other way round.
            env->CallStaticVoidMethod(clazz, method, jTitle.get(), jDefault.get(), static_cast<jint>(number),
                                      static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
#else
                                  (void)env, (void)clazz, (void)method, (void)number, (void)flag;
#endif
        });
}

void InputHelper::inputChanged(bool finished, const std::string& text) {
    finishedOk = finished;
    receivedText = text;
    received = true;
}

void InputHelper::update(float dt) {
    (void)dt;
    if (!waiting || !received) return;
    // Cleared first, so that a question asked inside the callback can set it again and stay
    // pending.
    waiting = false;
    // A copy: the callback may ask for the next input at once.
    Callback cb = callback;
    if (cb) cb(finishedOk);
}
