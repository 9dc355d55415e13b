#include "AdsTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Director.h"
#include "Files.h"
#include "GameAdsListener.h"
#include "JavaNativeExports.h"
#include "KeyValueStore.h"
#include "LabelBMFont.h"
#include "Log.h"
#include "PlayerData.h"
#include "TextureCache.h"
#include "ads/AdInterface.h"
#include "audio/Audio.h"
#include "ui/VUU.h"
#include "ui/VexaButton.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAds2Interface.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker stops every thread at exit and cannot cope with the JVM's.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace adstest {
namespace {
constexpr const char* kRecorder = "com/vexaworks/adstest/Recorder";
constexpr const char* kCallers = "com/vexaworks/adstest/Callers";

struct State {
    JavaVmHost host;
    std::string root;
};

State& state() {
    static State* s = new State();  // outlives the environment's TearDown, which stops the VM
    return *s;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        State& s = state();
        char tmpl[] = "/tmp/rallox2-ads-tests-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        s.root = dir;
        ::mkdir((s.root + "/assets").c_str(), 0755);
        ::mkdir((s.root + "/java-data").c_str(), 0755);
        engine::FileUtils::getInstance().setAssetRoot(RALLOX2_RESOURCES_DIR);
        JniHelper::setMainThread();
        if (!vmWanted()) return;
        JavaVmOptions o;
        o.classPath = RALLOX2_ADS_TEST_CLASSES_DIR;
        o.assetRoot = s.root + "/assets";
        o.dataDir = s.root + "/java-data";
        o.version = "ads-test";
        o.openLinks = false;
        o.extraOptions = {"-Xcheck:jni"};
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

std::vector<std::string> takeRecorded() {
    std::vector<std::string> out;
    jclass c = findClass(kRecorder);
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

void setAnswer(const std::string& key, const std::string& value) {
    JString k(key), v(value);
    callVoid(kRecorder, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", k.get(), v.get());
}

void callVoidOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    if (!m) return;
    va_list args;
    va_start(args, signature);
    env()->CallStaticVoidMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
}

jboolean callBooleanOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    if (!m) return JNI_FALSE;
    va_list args;
    va_start(args, signature);
    jboolean r = env()->CallStaticBooleanMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
    return r;
}

jint callIntOn(jclass clazz, const char* name, const char* signature, ...) {
    jmethodID m = findStatic(clazz, name, signature);
    if (!m) return -1;
    va_list args;
    va_start(args, signature);
    jint r = env()->CallStaticIntMethodV(clazz, m, args);
    va_end(args);
    failOnException(name);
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

jclass desktopClass(const std::string& name) {
    static std::map<std::string, jclass> classes;
    auto it = classes.find(name);
    if (it != classes.end()) return it->second;
    JString dir(RALLOX2_JAVA_CLASSES_DIR);
    JString dotted(name);
    jclass loader = findClass("com/vexaworks/adstest/DesktopSide");
    jmethodID load = findStatic(loader, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    if (!load) return nullptr;
    jobject local = env()->CallStaticObjectMethod(loader, load, dir.get(), dotted.get());
    failOnException("DesktopSide.load");
    env()->DeleteLocalRef(loader);
    if (!local) {
        ADD_FAILURE() << "desktop class " << name << " did not load";
        return nullptr;
    }
    auto clazz = static_cast<jclass>(env()->NewGlobalRef(local));
    env()->DeleteLocalRef(local);
    std::string path = name;
    std::replace(path.begin(), path.end(), '.', '/');
    const auto& withNatives = JavaNativeExports::classPaths();
    if (std::find(withNatives.begin(), withNatives.end(), path) != withNatives.end()) {
        EXPECT_TRUE(JavaNativeExports::registerNatives(env(), path, clazz)) << path;
    }
    classes[name] = clazz;
    return clazz;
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

void javaRewardedWatched() {
    callVoid(kCallers, "rewardedWatched", "()V");
}
void javaRewardedFailed(int code) {
    callVoid(kCallers, "rewardedFailed", "(I)V", static_cast<jint>(code));
}
void javaAdDisplayed() {
    callVoid(kCallers, "adDisplayed", "()V");
}
void javaAdClosed() {
    callVoid(kCallers, "adClosed", "()V");
}
void javaHouseAd(int id, const std::string& url, const std::vector<uint8_t>& bytes) {
    JString jUrl(url);
    if (bytes.empty()) {
        callVoid(kCallers, "houseAd", "(ILjava/lang/String;[BI)V", static_cast<jint>(id), jUrl.get(), nullptr, 0);
        return;
    }
    JBytes jBytes(bytes);
    callVoid(kCallers, "houseAd", "(ILjava/lang/String;[BI)V", static_cast<jint>(id), jUrl.get(), jBytes.get(),
             static_cast<jint>(bytes.size()));
}
void javaNoHouseAd() {
    callVoid(kCallers, "noHouseAd", "()V");
}

std::vector<uint8_t> pngBytes(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = static_cast<uint8_t>(i * 7);
        image.rgba[i + 1] = 120;
        image.rgba[i + 3] = 255;
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(engine::encodePng(image, out));
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> labelTexts(engine::Node* parent) {
    std::vector<std::string> out;
    if (!parent) return out;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child)) out.push_back(label->getString());
        if (auto* button = dynamic_cast<VexaButton*>(child)) {
            if (engine::LabelBMFont* label = button->getLabelFromBGnode()) out.push_back(label->getString());
        }
    }
    return out;
}

void AdsTest::destroyAdSingletons() {
    GameAdsListener::destroyInstance_FOR_TESTS();
    VexaAds::destroyInstance_FOR_TESTS();
    VexaAds2Interface::destroyInstance_FOR_TESTS();
    AdInterface::destroyInstance_FOR_TESTS();
    PlayerData::destroyInstanceHAX();
    if (Audio::isAudioInitialized()) Audio::destroyAudio_FOR_TESTS();
}

void AdsTest::SetUp() {
    engine::setLogSink([this](engine::LogPriority, const std::string& line) { logLines.push_back(line); });
    engine::setReportListener([this](const engine::AssertionReport& r) { reports.push_back(r.message); });
    engine::Director& d = engine::Director::getInstance();
    d.reset();
    d.setRenderer(nullptr);
    d.setWinSize({1280, 720});
    destroyAdSingletons();
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    engine::TextureCache::getInstance().removeAllTextures();
    char tmpl[] = "/tmp/rallox2-ads-data-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    dataDir = dir;
    engine::FileUtils::getInstance().setWritablePath(dataDir);
    VUU::initVUU();
    VUU::setDefaultFont("fonts/rallox2font_white_zoririzo_lang.fnt");
    VUU::setDefaultButtonTexture("ui/button1_whitespace.png");
    scene = VexaScene::create();
    ASSERT_NE(scene, nullptr);
    d.runWithScene(scene);
    menu = new NoteScreen("menu", &notes);
    scene->addTopmostVexaScreen(menu, true);
    frames(1);
    if (vmHost().isRunning()) {
        callVoid(kRecorder, "reset", "()V");
    }
    notes.clear();
    reports.clear();
    logLines.clear();
}

void AdsTest::TearDown() {
    destroyAdSingletons();
    engine::Director::getInstance().reset();
    VUU::resetDefaults_FOR_TESTS();
    engine::FileUtils::getInstance().setWritablePath("");
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    engine::setLogSink(nullptr);
    engine::setReportListener(nullptr);
}

void AdsTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
}

bool AdsTest::framesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        frames(1);
        ::usleep(1000);
    }
    return done();
}

std::vector<VexaScreenBase*> AdsTest::chain() const {
    std::vector<VexaScreenBase*> out;
    for (VexaScreenBase* s = scene ? scene->getTopmostVexaScreen() : nullptr; s; s = s->getChildScreen())
        out.push_back(s);
    return out;
}

bool AdsTest::logged(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
}

std::string AdsTest::dataPath(const std::string& name) const {
    return dataDir + "/" + name;
}

}  // namespace adstest
