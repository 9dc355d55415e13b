/*
 * Sets up the world an ads test runs in: a Java VM with recording classes, an in-memory store, a
 * temporary data folder, and a scene with one menu screen. Tests send notifications in through the
 * java helpers, step frames to let them take effect, and read what came out through takeRecorded,
 * notes, logLines and reports. SetUp clears these last, so a test sees only what it caused itself.
 */
#include "AdsTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Director.h"
#include "Files.h"
#include "GameAdsListener.h"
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

namespace adstest {
namespace {
// Java calls into the game come from kCallers; calls out of the game end up in kRecorder.
constexpr const char* kRecorder = "com/vexaworks/adstest/Recorder";
constexpr const char* kCallers = "com/vexaworks/adstest/Callers";

// A namespace-level initialiser, so the environment is registered before any test runs.
const bool gRegistered = jvmtest::addJvmEnvironment("/tmp/rallox2-ads-tests-XXXXXX", [](const std::string& root,
                                                                                       JavaVmOptions& o) {
    ::mkdir((root + "/assets").c_str(), 0755);
    ::mkdir((root + "/java-data").c_str(), 0755);
    o.classPath = RALLOX2_ADS_TEST_CLASSES_DIR;
    o.assetRoot = root + "/assets";
    o.dataDir = root + "/java-data";
    o.version = "ads-test";
    o.openLinks = false;
    // Makes the VM check the arguments and references of JNI calls.
    o.extraOptions = {"-Xcheck:jni"};
});
}  // namespace

std::vector<std::string> takeRecorded() {
    return jvmtest::takeRecorded(kRecorder);
}

void setAnswer(const std::string& key, const std::string& value) {
    JString k(key), v(value);
    callVoid(kRecorder, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", k.get(), v.get());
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
    // No bytes are sent as a null array with length 0, not as an empty array.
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
        // Red steps by 28 from pixel to pixel and wraps at 256, so the tenth step gives 280 - 256
        // = 24.
        image.rgba[i] = static_cast<uint8_t>(i * 7);
        image.rgba[i + 1] = 120;
        image.rgba[i + 3] = 255;
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(engine::encodePng(image, out));
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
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
    // Looks at direct children only, in their order; a button gives the text of its label.
    for (engine::Node* child : parent->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child)) out.push_back(label->getString());
        if (auto* button = dynamic_cast<VexaButton*>(child)) {
            if (engine::LabelBMFont* label = button->getLabelFromBGnode()) out.push_back(label->getString());
        }
    }
    return out;
}

// Called before and after each test, so that singletons left by anything earlier cannot carry
// over.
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
    // A new store each time, so values saved by one test do not reach the next.
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    engine::TextureCache::getInstance().removeAllTextures();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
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
    // Lets the scene and the menu start; the notes this causes are cleared below.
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
    // Both callbacks capture this test object, so they must go before it does; until here they
    // still catch messages from the shutdown.
    engine::setLogSink(nullptr);
    engine::setReportListener(nullptr);
}

void AdsTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(1.f / 60.f);
}

bool AdsTest::framesUntil(const std::function<bool()>& done) {
    // Each round sleeps a millisecond to give other threads time, so giving up takes at least ten
    // seconds.
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        frames(1);
        ::usleep(1000);
    }
    // The last frame may have been the one that was waited for.
    return done();
}

std::vector<VexaScreenBase*> AdsTest::chain() const {
    std::vector<VexaScreenBase*> out;
    // Starts at the topmost screen and follows child links; empty without a scene.
    for (VexaScreenBase* s = scene ? scene->getTopmostVexaScreen() : nullptr; s; s = s->getChildScreen())
        out.push_back(s);
    return out;
}

bool AdsTest::logged(const std::string& line) const {
    // Only a whole line counts, not a part of one.
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
}

std::string AdsTest::dataPath(const std::string& name) const {
    return dataDir + "/" + name;
}

}  // namespace adstest
