#pragma once
// The advertising tests: one JVM per test process with the recording stand-ins of Ads/java (the
// desktop Java side loads beside them on demand), and a fixture with a running scene, a fresh
// in-memory store and data directory, and the advertising singletons gone before and after.
//
// RALLOX2_TEST_WITHOUT_JVM=1 starts no VM: the tests that need one skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Image.h"
#include "Support/JvmTestSupport.h"
#include "ui/VexaScene.h"
#include "ui/VexaScreenBase.h"

namespace adstest {

// The VM, lookups, calls and Java values of the shared JVM support.
using namespace jvmtest;

// The stand-ins' Recorder: the calls since the last take, and the answers they give.
std::vector<std::string> takeRecorded();
void setAnswer(const std::string& key, const std::string& value);

// The natives the Java side calls, called from a Java thread of their own; what they deliver
// arrives with the next frame.
void javaRewardedWatched();
void javaRewardedFailed(int code);
void javaAdDisplayed();
void javaAdClosed();
void javaHouseAd(int id, const std::string& url, const std::vector<uint8_t>& bytes);
void javaNoHouseAd();

// PNG bytes of a w x h picture.
std::vector<uint8_t> pngBytes(int width, int height);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);

// A screen that notes what it hears.
class NoteScreen : public VexaScreenBase {
public:
    NoteScreen(std::string name, std::vector<std::string>* notes) : name(std::move(name)), notes(notes) {}
    void enterBackground() override { notes->push_back(name + ":background"); }
    void enterForeground() override { notes->push_back(name + ":foreground"); }

    const std::string name;
    std::vector<std::string>* const notes;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void frames(int n);
    // Frames (with short sleeps) until done() holds or about 10 s have passed; whether it held.
    static bool framesUntil(const std::function<bool()>& done);
    // The screens of the chain, from the topmost to the childmost.
    std::vector<VexaScreenBase*> chain() const;
    template <class T>
    std::vector<T*> screensOfType() const {
        std::vector<T*> out;
        for (VexaScreenBase* s : chain())
            if (auto* t = dynamic_cast<T*>(s)) out.push_back(t);
        return out;
    }
    bool logged(const std::string& line) const;
    // The full path of a file in this test's data directory.
    std::string dataPath(const std::string& name) const;
    // Forgets the advertising singletons, as a new run of the application would.
    static void destroyAdSingletons();

    VexaScene* scene = nullptr;
    NoteScreen* menu = nullptr;  // the topmost screen
    std::vector<std::string> notes;
    std::vector<std::string> reports;
    std::vector<std::string> logLines;
    std::string dataDir;
};

// Texts of the labels and text buttons directly in a node, in child order.
std::vector<std::string> labelTexts(engine::Node* parent);

}  // namespace adstest
