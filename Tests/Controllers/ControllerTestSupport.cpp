/*
 * Records what the controller module logs and reports, and drives it from an SDL pad or a Java VM.
 * CaptureFixture puts its own sink and listener in place for one test and restores the old ones
 * afterwards. startVm starts a single VM per process and compiles the Java classes into its class
 * path; JavaFixture lends that VM to JniHelper for one test, and VmEnvironment stops it after the
 * last. StandInController and handOut decide what Java answers, so they need a test that has the
 * VM. VirtualPad works without Java, in the order start, attach, set, pump.
 */
#include "ControllerTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "BaseClassAndroid.h"
#include "ControllerForwarder.h"
#include "JavaVmHost.h"

namespace controllertest {

// Undoes start and attach in reverse order. Each step checks its own member, so a pad that got
// only part of the way is cleaned up just as far as it came.
VirtualPad::~VirtualPad() {
    if (mPad) SDL_GameControllerClose(mPad);
    if (mIndex >= 0) SDL_JoystickDetachVirtual(mIndex);
    if (mSdlStarted) SDL_Quit();
}

bool VirtualPad::start(std::string& error) {
    // Must be set before SDL_Init to have an effect; the 1 overwrites a value already in the
    // environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No window has focus here; the pad must still be heard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL cannot start its game-controller subsystem: ") + SDL_GetError();
        return false;
    }
    mSdlStarted = true;
    return true;
}

// Needs a successful start first. When a later step fails, mIndex and mPad keep what was reached,
// and the destructor releases it.
bool VirtualPad::attach(std::string& error) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every axis and button in SDL's own order, so virtual index = controller index.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    // One bit per button from bit 0 up: shifting 1 by the count and subtracting 1 sets every bit
    // below it, so six controls would give 64 - 1 = 63.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    mIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (mIndex < 0 || !SDL_IsGameController(mIndex)) {
        error = std::string("no virtual game controller: ") + SDL_GetError();
        return false;
    }
    mPad = SDL_GameControllerOpen(mIndex);
    if (!mPad) {
        error = std::string("the virtual game controller does not open: ") + SDL_GetError();
        return false;
    }
    // Borrowed from mPad, which owns it: it is not closed separately and is invalid once the pad
    // is closed.
    mStick = SDL_GameControllerGetJoystick(mPad);
    // Triggers at rest: SDL reads a full-range trigger axis from its lowest value.
    return setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768) && setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

// False before attach has succeeded. The value only becomes an event when SDL next updates its
// joysticks, which the polling in pump brings about.
bool VirtualPad::setAxis(SDL_GameControllerAxis axis, Sint16 value) {
    return mStick && SDL_JoystickSetVirtualAxis(mStick, axis, value) == 0;
}

bool VirtualPad::setButton(SDL_GameControllerButton button, bool down) {
    return mStick && SDL_JoystickSetVirtualButton(mStick, button, down ? 1 : 0) == 0;
}

// Empties the queue completely, so events of any other kind are handed on too. The false tells the
// forwarder that the game is not in the background.
void VirtualPad::pump(ControllerForwarder& into) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) into.handleEvent(e, false);
}

void CaptureFixture::SetUp() {
    JniHelper::setMainThread();
    // Both callbacks capture this, so they must not stay installed longer than the fixture lives;
    // the previous ones are kept for TearDown.
    mPreviousSink =
        engine::setLogSink([this](engine::LogPriority, const std::string& line) { logLines.push_back(line); });
    mPreviousListener =
        engine::setReportListener([this](const engine::AssertionReport& r) { reports.push_back(r.message); });
}

// Without this, the next log line or report after the test would be written into a destroyed
// fixture.
void CaptureFixture::TearDown() {
    engine::setLogSink(mPreviousSink);
    engine::setReportListener(mPreviousListener);
}

// The whole line has to match; part of a line is not found.
bool CaptureFixture::logged(const std::string& line) const {
    return indexOfLog(line) >= 0;
}

long CaptureFixture::countLogged(const std::string& line) const {
    return std::count(logLines.begin(), logLines.end(), line);
}

// With the lines a, b, a, looking for a gives 0, for b gives 1 and for c gives -1.
long CaptureFixture::indexOfLog(const std::string& line) const {
    auto it = std::find(logLines.begin(), logLines.end(), line);
    return it == logLines.end() ? -1 : static_cast<long>(it - logLines.begin());
}

#ifdef RALLOX2_HAVE_JNI
namespace {

constexpr const char* kControllerClass = "com/bda/controller/Controller";
constexpr const char* kCommonClass = "com/vexaworks/common/Common";

// NotTried is left on the first call of startVm and never returns; the other three are final for
// the process.
enum class VmState { NotTried, Running, NotWanted, Failed };

struct Vm {
    JavaVmHost host;
    VmState state = VmState::NotTried;
    // The reason for a skip or a failure; stays empty when the VM is running.
    std::string why;
    std::string scratch;
};

Vm& vm() {
    static Vm* v = new Vm();  // outlives the environment's TearDown, which stops it
    return *v;
}

// Unset, empty and exactly 0 mean that a VM is wanted. Any other text turns it off, even a word
// such as no.
bool vmWanted() {
    const char* off = std::getenv("RALLOX2_TEST_WITHOUT_JVM");
    return !(off && *off && std::strcmp(off, "0") != 0);
}

// Compiles the stand-ins with the VM's own compiler into dir, which is on the class path.
bool compileStandIns(JNIEnv* env, const std::string& dir, std::string& why) {
    const std::string src = std::string(RALLOX2_SOURCE_DIR) + "/Tests/Controllers/java/";
    // Arguments as for javac on the command line. With -Werror a mere warning in the Java sources
    // also fails the run. Both files are compiled together because the common class uses the
    // controller type in a method signature.
    const std::vector<std::string> args = {
        "-d",
        dir,
        "-encoding",
        "UTF-8",
        "-Xlint:all",
        "-Werror",
        src + "com/bda/controller/Controller.java",
        src + "com/vexaworks/common/Common.java",
    };
    // Each lookup runs only if the one before it gave something, since a null class or method must
    // not be passed on to JNI.
    jclass provider = env->FindClass("javax/tools/ToolProvider");
    jmethodID get =
        provider ? env->GetStaticMethodID(provider, "getSystemJavaCompiler", "()Ljavax/tools/JavaCompiler;") : nullptr;
    jobject compiler = get ? env->CallStaticObjectMethod(provider, get) : nullptr;
    // Cleared before the next lookup, because FindClass must not be called with an exception
    // pending.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    jclass tool = env->FindClass("javax/tools/Tool");
    jmethodID run = tool ? env->GetMethodID(tool, "run",
                                            "(Ljava/io/InputStream;Ljava/io/OutputStream;Ljava/io/OutputStream;"
                                            "[Ljava/lang/String;)I")
                         : nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    // One check covers the whole chain. The compiler is tested by itself because
    // getSystemJavaCompiler answers null, without an exception, when the runtime comes without
    // one.
    if (env->ExceptionCheck() || !compiler || !run || !stringClass) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        why = "the VM has no Java compiler";
        return false;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    for (size_t i = 0; i < args.size(); ++i) {
        jstring s = env->NewStringUTF(args[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        // The array holds the string now; freeing the local reference keeps them from piling up
        // over the loop.
        env->DeleteLocalRef(s);
    }
    // The three nulls select the standard input, output and error streams. The result is 0 on
    // success.
    const jint rc = env->CallIntMethod(compiler, run, nullptr, nullptr, nullptr, array);
    const bool threw = env->ExceptionCheck();
    if (threw) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    // Called from native code, so no return to Java frees these local references; they would
    // otherwise stay for as long as the thread is attached.
    for (jobject ref : {static_cast<jobject>(array), static_cast<jobject>(stringClass), compiler,
                        static_cast<jobject>(tool), static_cast<jobject>(provider)})
        env->DeleteLocalRef(ref);
    if (threw || rc != 0) {
        why = "the stand-in Java classes did not compile (see the compiler's output)";
        return false;
    }
    return true;
}

// Started on first use, once per process; the bridge does not keep it.
VmState startVm(std::string& why) {
    Vm& v = vm();
    // Only the first call does any work. A failure is remembered as well, so later tests get the
    // same reason at once instead of trying another start.
    if (v.state == VmState::NotTried) {
        if (!vmWanted()) {
            v.state = VmState::NotWanted;
            v.why = "this run has no JVM (RALLOX2_TEST_WITHOUT_JVM)";
        } else {
            // A writable array, because mkdtemp replaces the X characters in place. The result
            // points into it, so the path is copied to scratch before the array goes.
            char tmpl[] = "/tmp/controllers-tests-XXXXXX";
            const char* dir = ::mkdtemp(tmpl);
            // Failure is assumed up front, and only a started VM with compiled classes changes it
            // to Running. Any way out in between therefore leaves a correct state, with why filled
            // in at the point that failed.
            v.state = VmState::Failed;
            if (!dir) {
                v.why = "no scratch directory";
            } else {
                v.scratch = dir;
                JavaVmOptions o;
                // The directory is still empty when the VM starts. The classes are compiled into
                // it afterwards and are found because they are looked up only then.
                o.classPath = v.scratch;
                o.assetRoot = v.scratch;
                o.dataDir = v.scratch;
                o.openLinks = false;
                // Makes the VM check the arguments and state of JNI calls, so that misuse shows up
                // in the tests.
                o.extraOptions = {"-Xcheck:jni"};
                if (!v.host.start(o)) {
                    v.why = "the test JVM did not start";
                } else if (compileStandIns(JniHelper::getEnv(), v.scratch, v.why)) {
                    v.state = VmState::Running;
                }
                JniHelper::setJavaVM(nullptr);  // each test that wants it takes it
            }
        }
    }
    why = v.why;
    return v.state;
}

class VmEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        Vm& v = vm();
        // The VM goes first, because the directory removed below is its class path.
        if (v.host.isRunning()) v.host.stop();
        if (!v.scratch.empty()) {
            // The overload with an error code does not throw, so a directory that cannot be
            // removed does not disturb the end of the run.
            std::error_code ignored;
            std::filesystem::remove_all(v.scratch, ignored);
        }
    }
};

// Exists for the side effect of its initializer, which registers the environment before the tests
// run. GoogleTest takes ownership of the object and deletes it.
const bool gRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new VmEnvironment());
    return true;
}();

// A missing class fails the test and gives null with the exception cleared, so callers have to
// check the result. A class that is found is a local reference the caller deletes.
jclass findClass(JNIEnv* env, const char* path) {
    jclass c = env->FindClass(path);
    if (!c) {
        env->ExceptionClear();
        ADD_FAILURE() << "stand-in class missing: " << path;
    }
    return c;
}

// Calls a void instance method of the stand-in controller.
template <class... Args>
void callOnController(jobject controller, const char* name, const char* signature, Args... args) {
    // The arguments go through C varargs, where nothing checks them against the signature; callers
    // therefore cast to the exact JNI types. An ASSERT here leaves only this function, and the
    // test itself carries on.
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    jclass c = findClass(env, kControllerClass);
    ASSERT_NE(c, nullptr);
    jmethodID m = env->GetMethodID(c, name, signature);
    ASSERT_NE(m, nullptr) << name;
    env->CallVoidMethod(controller, m, args...);
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->ExceptionClear();
    env->DeleteLocalRef(c);
}

}  // namespace

// Needs the VM in the bridge. On failure the test is marked as failed and mRef stays null.
StandInController::StandInController() {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        ADD_FAILURE() << "no VM for the stand-in controller";
        return;
    }
    jclass c = findClass(env, kControllerClass);
    if (!c) return;
    jmethodID make = env->GetMethodID(c, "<init>", "()V");
    jobject local = make ? env->NewObject(c, make) : nullptr;
    if (local) {
        // A global reference stays valid across JNI calls until it is deleted, so the object can
        // be used for the whole test.
        mRef = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
    } else {
        env->ExceptionClear();
        ADD_FAILURE() << "the stand-in controller could not be made";
    }
    env->DeleteLocalRef(c);
}

StandInController::~StandInController() {
    // Deleting needs the VM, so the object should be local to the test body, which ends before
    // TearDown takes the VM away.
    if (JNIEnv* env = JniHelper::getEnv(); env && mRef) env->DeleteGlobalRef(mRef);
}

void StandInController::setAxis(int axis, float value) {
    callOnController(mRef, "setAxis", "(IF)V", static_cast<jint>(axis), static_cast<jfloat>(value));
}

void StandInController::setKey(int keyCode, bool down) {
    callOnController(mRef, "setKey", "(IZ)V", static_cast<jint>(keyCode), static_cast<jboolean>(down));
}

void StandInController::setState(int which, int value) {
    callOnController(mRef, "setState", "(II)V", static_cast<jint>(which), static_cast<jint>(value));
}

// -1 means that the question could not be asked, which keeps it apart from a true count of 0.
int StandInController::infoCalls() const {
    JNIEnv* env = JniHelper::getEnv();
    jclass c = env ? findClass(env, kControllerClass) : nullptr;
    if (!c) return -1;
    jmethodID m = env->GetMethodID(c, "infoCalls", "()I");
    const int n = m ? env->CallIntMethod(mRef, m) : -1;
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(c);
    return n;
}

void JavaFixture::SetUp() {
    CaptureFixture::SetUp();
    std::string why;
    const VmState state = startVm(why);
    // Leaves before mOnVm is set, so TearDown does not touch a VM this test never had. A VM that
    // failed to start is an error instead of a skip.
    if (state == VmState::NotWanted) GTEST_SKIP() << why;
    ASSERT_EQ(state, VmState::Running) << why;
    JniHelper::setJavaVM(vm().host.getJavaVM());
    mOnVm = true;
    env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // What the Java class hands out is held on the Java side and would outlast a test, so each one
    // starts from null.
    handOut(nullptr);
    // Drops the lines logged while the VM was being set up, so that positions and counts concern
    // the test alone.
    logLines.clear();
}

void JavaFixture::TearDown() {
    if (mOnVm) {
        // The order matters: the singleton and the calls below need the VM, so setJavaVM(nullptr)
        // comes last.
        mMoga.reset();  // its references go while the VM is still the bridge's
        handOut(nullptr);
        // Undoes a path changed by a test, which would otherwise carry over to the next one.
        BaseClassAndroid::setCommonClassPath(kCommonClass);
        EXPECT_FALSE(exceptionPending());
        JniHelper::setJavaVM(nullptr);
        mOnVm = false;
    }
    CaptureFixture::TearDown();
}

TestMoga& JavaFixture::makeMoga() {
    // A second call builds the new singleton before the old one is destroyed, so two would exist
    // for a moment; call destroyMoga in between.
    mMoga = std::make_unique<TestMoga>();
    return *mMoga;
}

// Takes effect at the next fetch, so it has to come before makeMoga or a resume. A controller the
// singleton already holds is not exchanged.
void JavaFixture::handOut(const StandInController* controller) {
    jclass c = findClass(env, kCommonClass);
    if (!c) return;
    jmethodID m = env->GetStaticMethodID(c, "useController", "(Lcom/bda/controller/Controller;)V");
    ASSERT_NE(m, nullptr);
    env->CallStaticVoidMethod(c, m, controller ? controller->get() : nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(c);
}

int JavaFixture::handedOutCount() {
    jclass c = findClass(env, kCommonClass);
    if (!c) return -1;
    jmethodID m = env->GetStaticMethodID(c, "handedOutCount", "()I");
    const int n = m ? env->CallStaticIntMethod(c, m) : -1;
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(c);
    return n;
}

// Only looks and does not clear; false when there is no environment.
bool JavaFixture::exceptionPending() {
    return env && env->ExceptionCheck();
}
#endif

}  // namespace controllertest
