/*
 * Joins two sources of controller input: a Java controller object reached through JNI, and key and
 * stick events forwarded by the platform into ControllerState records. Events go to the record of
 * their device or to anyController, whose number is -1; queries for -1 may also ask the Java
 * object. The Java object and its method ids are process-wide: loadJNIMethods fetches them, pause
 * lets go of them and resume fetches them again. In between, and whenever a call fails, queries
 * answer with fallback values. Forwarded events are dropped until getInstance has created the
 * singleton.
 */
#include "VexaMoga.h"

#include "Log.h"

namespace {
constexpr const char* kControllerClass = "com/bda/controller/Controller";
}  // namespace

VexaMoga* VexaMoga::mThis = nullptr;
// A global reference, since a local one would not outlast the native call that got it. Whoever
// replaces it must go through releaseController first.
jobject VexaMoga::mController = nullptr;
// Null in one of these ids switches off just the query that uses it, which then gives its
// fallback.
jmethodID VexaMoga::mGetAxisValue = nullptr;
jmethodID VexaMoga::mGetInfo = nullptr;
jmethodID VexaMoga::mGetKeyCode = nullptr;
jmethodID VexaMoga::mGetState = nullptr;

VexaMoga::VexaMoga() {
    if (mThis) ENGINE_REPORT("VexaMoga: a second controller singleton replaces the first");
    initAndroidClass(kControllerClass);
    // Has to follow initAndroidClass, because the method ids are looked up in the class that
    // getRopeClass returns.
    loadJNIMethods();
    anyController = new ControllerState(-1);
    // In both device fields -1 means that no device is known yet.
    lastKeyDeviceId = -1;
    deviceId = -1;
    mThis = this;
}

VexaMoga::~VexaMoga() {
    clearMultiDeviceAssignments();
    delete anyController;
    // A replaced instance frees its own records above but must leave the shared reference and ids
    // to its successor.
    if (mThis != this) return;  // the process-wide controller belongs to the singleton in place
    releaseController();
    forgetMethods();
    mThis = nullptr;
}

VexaMoga* VexaMoga::getInstance() {
    if (!mThis) {
        new VexaMoga();  // registers itself; lives until the process ends
        mThis->clearAndroidKeys(-1);
    }
    return mThis;
}

bool VexaMoga::hasInstance() {
    return mThis != nullptr;
}

void VexaMoga::staticPause() {
    if (mThis) mThis->pause();
}

void VexaMoga::staticResume() {
    if (mThis) mThis->resume();
}

void VexaMoga::pause() {
    // Done before the base class pauses, while the Java side can still be reached to delete the
    // reference.
    unloadJNIMethods();
    BaseClassAndroid::pause();
    forgetMethods();  // they belong to the class just let go of
}

void VexaMoga::resume() {
    BaseClassAndroid::resume();
    // The ids were forgotten on pause and the controller was let go, so both are fetched anew once
    // the base class has resumed.
    loadJNIMethods();
}

void VexaMoga::forgetMethods() {
    mGetAxisValue = mGetInfo = mGetKeyCode = mGetState = nullptr;
}

void VexaMoga::releaseController() {
    if (!mController) return;
#ifdef RALLOX2_HAVE_JNI
    if (JNIEnv* env = envForCall()) env->DeleteGlobalRef(mController);
#endif
    mController = nullptr;
}

#ifdef RALLOX2_HAVE_JNI
namespace {
// The pending exception must be cleared before the next JNI call. A missing method is logged and
// gives null, so the other methods still work.
jmethodID instanceMethodOrNull(JNIEnv* env, jclass clazz, const char* name, const char* signature) {
    jmethodID id = env->GetMethodID(clazz, name, signature);
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError
        ENGINE_LOG("VexaMoga: the controller class has no %s %s", name, signature);
    }
    return id;
}
}  // namespace
#endif

// Works in two steps: first the method ids from the controller class, then the controller object
// from a static method of the common Java class. A failure in the second step leaves mController
// null, and the queries then do not use the ids.
void VexaMoga::loadJNIMethods() {
    forgetMethods();
#ifdef RALLOX2_HAVE_JNI
    if (getRopeClass()) {
        if (JNIEnv* env = envForCall()) {
            ENGINE_LOG("VexaMoga::loadJNIMethods");
            jclass clazz = getRopeClass();
            mGetAxisValue = instanceMethodOrNull(env, clazz, "getAxisValue", "(I)F");
            mGetInfo = instanceMethodOrNull(env, clazz, "getInfo", "(I)I");
            mGetKeyCode = instanceMethodOrNull(env, clazz, "getKeyCode", "(I)I");
            mGetState = instanceMethodOrNull(env, clazz, "getState", "(I)I");
        }
    }
#endif

    ENGINE_LOG("Gamecontroller loadclass");
    releaseController();  // loading again must not leak the object fetched before
    JNIEnv* env = envForCall();
    if (!env) {
        ENGINE_REPORT("No jniEnv in loadControllerClass.");
        return;
    }
#ifdef RALLOX2_HAVE_JNI
    jclass common = env->FindClass(getCommonClassPath().c_str());
    if (!common) env->ExceptionClear();  // NoClassDefFoundError
    jmethodID get =
        common ? env->GetStaticMethodID(common, "getMogaControllerInstance", "()Lcom/bda/controller/Controller;")
               : nullptr;
    if (!get) {
        env->ExceptionClear();
        if (common) env->DeleteLocalRef(common);
        ENGINE_REPORT("Could not find method getMogaControllerInstance");
        return;
    }
    jobject local = env->CallStaticObjectMethod(common, get);
    // The exception is cleared before DeleteLocalRef and the logging, so that later JNI calls do
    // not run with one pending.
    const bool threw = JniHelper::clearException(env, "getMogaControllerInstance");
    env->DeleteLocalRef(common);
    if (threw || !local) {
        // Nothing to keep: a null answer is no controller, not a controller that cannot answer.
        if (local) env->DeleteLocalRef(local);
        ENGINE_LOG("Gamecontroller getMogaControllerInstance gave no controller");
        return;
    }
    // The local reference is deleted right after the global one is made, as this may run in a
    // native call that lasts long.
    mController = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    if (!mController) {
        JniHelper::clearException(env, "NewGlobalRef");
        ENGINE_LOG("Gamecontroller getMogaControllerInstance: no global reference");
        return;
    }
    // Method ids of one class must never be called on an object of another.
    if (getRopeClass() && !env->IsInstanceOf(mController, getRopeClass())) {
        // The object itself is kept, so isRealMogaEnabledInAndroid still says true while the
        // queries give their fallbacks.
        forgetMethods();
        ENGINE_LOG("Gamecontroller getMogaControllerInstance answered no %s; its methods are not called",
                   kControllerClass);
    }
    ENGINE_LOG("Gamecontroller got ok in getMogaControllerInstance");
#endif
}

void VexaMoga::unloadJNIMethods() {
    // Without an environment the reference cannot be deleted, so it is kept. The else branch is
    // also taken when there was no controller at all.
    if (mController && envForCall()) {
        ENGINE_LOG("VexaMoga::unloadJNIMethods, mController reseted!");
        releaseController();
    } else {
        ENGINE_LOG("VexaMoga::unloadJNIMethods, mController failed to reset!");
    }
}

#ifdef RALLOX2_HAVE_JNI
// Shared path of the int and float queries; call supplies the JNI function, which differs by
// return type. A missing controller, method or environment gives the fallback.
template <class T, class Call>
T VexaMoga::callController(jmethodID method, int arg, T fallback, Call call) {
    if (!mController || !method) return fallback;
    JNIEnv* env = envForCall();
    if (!env) return fallback;
    const T answer = static_cast<T>(call(env, mController, method, static_cast<jint>(arg)));
    // After a Java exception the returned value means nothing, so the fallback replaces it.
    if (JniHelper::clearException(env, "VexaMoga controller call")) return fallback;
    return answer;
}

int VexaMoga::callControllerInt(jmethodID method, int arg, int fallback) {
    return callController<int>(method, arg, fallback, [](JNIEnv* env, jobject o, jmethodID m, jint a) {
        return env->CallIntMethod(o, m, a);
    });
}

float VexaMoga::callControllerFloat(jmethodID method, int arg, float fallback) {
    return callController<float>(method, arg, fallback, [](JNIEnv* env, jobject o, jmethodID m, jint a) {
        return env->CallFloatMethod(o, m, a);
    });
}
#else
int VexaMoga::callControllerInt(jmethodID, int, int fallback) { return fallback; }
float VexaMoga::callControllerFloat(jmethodID, int, float fallback) { return fallback; }
#endif

bool VexaMoga::isRealMogaEnabledInAndroid() const {
    return mController != nullptr;
}

bool VexaMoga::isMogaEnabled() const {
    // Either source is enough: the Java object, or a device that has sent events.
    return isRealMogaEnabledInAndroid() || deviceId != -1;
}

bool VexaMoga::hasDeviceID() {
    return mThis && mThis->deviceId != -1;
}

int VexaMoga::getState(int which, int device) {
    (void)device;  // the controller object has one state for all
    return callControllerInt(mGetState, which, 0);
}

bool VexaMoga::isConnected() {
    if (!isMogaEnabled()) return false;
    return getState(1, -1) == 1 || deviceId != -1;
}

bool VexaMoga::isMogaConnectedStatic() {
    return mThis && mThis->isConnected();
}

// Unlike isConnected this asks the Java object alone. With forwarded input from device 5 and no
// such object, isConnected is true and this gives 0. States other than 1 and 2 also become 0.
int VexaMoga::isConnectedEnum() {
    if (!isMogaEnabled()) return 0;
    int s = getState(1, -1);
    return (s == 1 || s == 2) ? s : 0;
}

std::string VexaMoga::getMogaConnectedStringForAnalytics() {
    return isMogaConnectedStatic() ? "MOGA_Y_" : "MOGA_N_";
}

float VexaMoga::getAxisValue(int axis, int device) {
    // The Java object does not tell devices apart, so its axes answer only for -1.
    if (device != -1) return 0.f;
    return callControllerFloat(mGetAxisValue, axis, 0.f);
}

float VexaMoga::getAxisVEXAX(int device) {
    ControllerState* c = getControllerOrNull(device);
    return c ? c->getAxisVEXAX() : 0.f;
}

float VexaMoga::getAxisVEXAY(int device) {
    ControllerState* c = getControllerOrNull(device);
    return c ? c->getAxisVEXAY() : 0.f;
}

// A device without a record reads as up here even while its key is held, because its events went
// to anyController. Ask with -1 to see them.
int VexaMoga::getKeyCode(int keyCode, bool consume, int device) {
    ControllerState* c = getControllerOrNull(device);
    if (c && c->getKeyCode(keyCode, consume) == ControllerState::KEY_DOWN) return ControllerState::KEY_DOWN;
    if (device != -1) return ControllerState::KEY_UP;
    // The controller object knows only what is held now, so its presses cannot be consumed.
    return callControllerInt(mGetKeyCode, keyCode, ControllerState::KEY_UP);
}

// The map owns the returned record, so the pointer must not be kept across
// clearMultiDeviceAssignments.
ControllerState* VexaMoga::getControllerOrNull(int device) {
    if (device == -1) return anyController;
    auto it = devices.find(device);
    return it == devices.end() ? nullptr : it->second;
}

void VexaMoga::enableMultiDevice(int device) {
    // -1 already has anyController, and a device enabled twice keeps its record and the keys held
    // in it.
    if (device == -1 || devices.count(device)) return;
    devices[device] = new ControllerState(device);
}

void VexaMoga::clearMultiDeviceAssignments() {
    for (auto& d : devices) delete d.second;
    devices.clear();
}

void VexaMoga::clearAndroidKeys(int device) {
    if (ControllerState* c = getControllerOrNull(device)) c->clearAndroidKeys();
}

// Holds a device only between a key press and the next release: a press from device 7 gives 7, and
// a release from whichever device sets it back to -1.
int VexaMoga::getLastKeyDeviceId(bool consume) {
    int id = lastKeyDeviceId;
    if (consume) lastKeyDeviceId = -1;
    return id;
}

void VexaMoga::joystick(float x, float y, int device) {
    ControllerState* own = getControllerOrNull(device);
    if (own && own != anyController) own->setJoystickValueAndroidStatic(x, y);
    // Stick values go to the shared record as well as the device's own, so a query with -1 sees
    // the latest stick. Keys go to one record only.
    anyController->setJoystickValueAndroidStatic(x, y);
    // The latest stick event decides the device, while a key press fills it in only when none is
    // set.
    deviceId = device;
}

void VexaMoga::keyDown(int keyCode, int device) {
    if (keyCode >= 0 && keyCode < ControllerState::KEY_COUNT) {
        ControllerState* c = getControllerOrNull(device);
        (c ? c : anyController)->setKeyDownFromAndroid(keyCode);
        if (deviceId == -1) deviceId = device;
    }
    // Set even for a key code out of range, which is otherwise ignored and does not make its
    // device count as connected.
    lastKeyDeviceId = device;
}

void VexaMoga::keyUp(int keyCode, int device) {
    if (keyCode >= 0 && keyCode < ControllerState::KEY_COUNT) {
        ControllerState* c = getControllerOrNull(device);
        (c ? c : anyController)->setKeyUpFromAndroid(keyCode);
    }
    lastKeyDeviceId = -1;
}

void VexaMoga::setJoystickValueAndroidStatic(float x, float y, int device) {
    if (mThis) mThis->joystick(x, y, device);
}

void VexaMoga::setKeyDownFromAndroid(int keyCode, int device) {
    if (mThis) mThis->keyDown(keyCode, device);
}

void VexaMoga::setKeyUpFromAndroid(int keyCode, int device) {
    if (mThis) mThis->keyUp(keyCode, device);
}
