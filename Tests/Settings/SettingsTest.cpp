// The settings and info dialogs on a running scene: switches, the version label, the links and
// closing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "BaseClassAndroid.h"
#include "BuildVersion.h"
#include "InfoScreen.h"
#include "KeyValueStore.h"
#include "Layout/LayoutTestSupport.h"
#include "Settings.h"
#include "VexaButton.h"
#include "audio/Audio.h"

namespace {

using layouttest::LayoutFixture;

// Counts flushes over the memory store, so "stored at once" can be told from "stored later".
class FlushCountingStore : public engine::KeyValueStore {
public:
    // The store owns its inner memory store but only borrows the counter, so the int must outlive
    // every flush made through this object.
    explicit FlushCountingStore(int* flushes) : mInner(engine::createMemoryStore()), mFlushes(flushes) {}
    int getInteger(const std::string& k, int d) override { return mInner->getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return mInner->getBool(k, d); }
    float getFloat(const std::string& k, float d) override { return mInner->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return mInner->getString(k, d); }
    bool hasKey(const std::string& k) override { return mInner->hasKey(k); }
    void setInteger(const std::string& k, int v) override { mInner->setInteger(k, v); }
    void setBool(const std::string& k, bool v) override { mInner->setBool(k, v); }
    void setFloat(const std::string& k, float v) override { mInner->setFloat(k, v); }
    void setString(const std::string& k, const std::string& v) override { mInner->setString(k, v); }
    void removeKey(const std::string& k) override { mInner->removeKey(k); }
    // The call is counted before it is passed on, so a flush that fails counts too. Only flushes
    // asked for through this wrapper are seen: commitTransaction goes straight to the inner store
    // and leaves the count alone.
    bool flush() override {
        ++*mFlushes;
        return mInner->flush();
    }
    bool beginTransaction() override { return mInner->beginTransaction(); }
    bool commitTransaction() override { return mInner->commitTransaction(); }
    void rollbackTransaction() override { mInner->rollbackTransaction(); }

private:
    std::unique_ptr<engine::KeyValueStore> mInner;
    int* mFlushes;
};

// The dialogs' pictures and font, added to the shared layout asset root.
void addDialogAssets() {
    // The files stay on disk for later tests, so one round per process is enough. The flag is set
    // before the writing, so a round that fails is not tried again.
    static bool done = false;
    if (done) return;
    done = true;
    const std::string& root = layouttest::assetRoot();
    for (const char* name : {"black.png", "ui/background.png", "ui/slot.png", "ui/slottap.png", "ui/x_button.png",
                             "ui/button1_whitespace.png"}) {
        std::string file = root + "/" + name;
        // Names such as "ui/slot.png" need their subfolder made before the picture can be written.
        engine::makeDirectories(std::filesystem::path(file).parent_path().string());
        engine::writePngFile(file, layouttest::solid(64, 64, {200, 200, 200, 255}));
    }
    // The stream makes no directories, so the fonts folder must already exist under the root. The
    // temporary closes at the end of the statement, which leaves the file complete before a dialog
    // is opened.
    std::ofstream(root + "/fonts/rallox2font_white_zoririzo_lang.fnt") << layouttest::fontText();
}

class SettingsTest : public LayoutFixture {
protected:
    void SetUp() override {
        addDialogAssets();
        LayoutFixture::SetUp();
        // Put in place after the base set-up, so this is the shared store while the test runs, and
        // before the audio and the menu are made.
        engine::KeyValueStore::setShared(std::make_unique<FlushCountingStore>(&flushes));
        audio = useRecordingAudio();
        menu = addTopmost("menu");
        frames(1);
    }

    // Hangs a new dialog under the menu screen and runs two frames before returning it, so the
    // tests act on a dialog the scene has already run. The pointer is for use while the dialog is
    // open.
    template <class Dialog>
    Dialog* open() {
        auto* d = new Dialog();
        menu->addChildScreen(d);
        frames(2);
        return d;
    }

    // Taps a button and lets the scene run the frame after it.
    void press(VexaButton* b) {
        // A failed ASSERT returns from this helper only: the failure is recorded, no tap is made
        // and the calling test goes on.
        ASSERT_NE(b, nullptr);
        tapAt(centreOf(b));
        frames(1);
    }

    // The button in the dialog's content layer reporting the given id.
    static VexaButton* buttonWithId(VexaScreenBase* dialog, int id) {
        // Only direct children of the content layer are looked at, and the first button with the
        // id wins; a button nested deeper is not found.
        for (engine::Node* child : dialog->getContentLayer()->getChildren())
            if (auto* b = dynamic_cast<VexaButton*>(child))
                if (b->getIdentifier() == id) return b;
        return nullptr;
    }

    // The whole text has to match, so "(v-1)" finds the version label while "v-1" would not.
    static bool labelShows(VexaScreenBase* dialog, const std::string& text) {
        for (engine::Node* child : dialog->getContentLayer()->getChildren())
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(child))
                if (l->getString() == text) return true;
        return false;
    }

    // A missing key reads as false, the same as a stored false, so a false result alone does not
    // prove a write. The switch tests therefore also look at the flush count.
    static bool stored(const char* key) { return engine::KeyValueStore::shared()->getBool(key, false); }

    // The store increments this through a pointer. Set-up and opening a dialog may add to it, so
    // tests compare with a value taken just before the tap instead of expecting a fixed number.
    int flushes = 0;
    audiotest::RecordingAudioEngine* audio = nullptr;
    uitest::JournalScreen* menu = nullptr;
};

TEST_F(SettingsTest, EachDialogHasItsButtons) {
    Settings* s = open<Settings>();
    for (int id : {Settings::SOUNDS_BUTTON_ID, Settings::MUSIC_BUTTON_ID, Settings::WRITE_TO_US_BUTTON_ID,
                   Settings::CLOSE_BUTTON_ID})
        EXPECT_NE(buttonWithId(s, id), nullptr) << "settings " << id;
    // The first dialog gets 60 frames to finish closing before the menu is given another child.
    s->closeScreen();
    frames(60);

    InfoScreen* info = open<InfoScreen>();
    for (int id : {InfoScreen::LICENCE_BUTTON_ID, InfoScreen::PRIVACY_BUTTON_ID, InfoScreen::CLOSE_BUTTON_ID})
        EXPECT_NE(buttonWithId(info, id), nullptr) << "info " << id;
}

TEST_F(SettingsTest, TogglesStartFromTheStoredSwitches) {
    // The two switches are set to opposite values before the dialog opens. With equal values, a
    // dialog that mixed up the two buttons would still pass.
    Audio::getAudio()->setMusicOn(false, true);
    Audio::getAudio()->setSoundsOn(true, true);
    Settings* s = open<Settings>();
    ASSERT_NE(s->getMusicButton(), nullptr);
    ASSERT_NE(s->getSoundsButton(), nullptr);
    EXPECT_FALSE(s->getMusicButton()->getToggleState());
    EXPECT_TRUE(s->getSoundsButton()->getToggleState());
}

TEST_F(SettingsTest, MusicSwitchStoresAtOnceAndStopsOrPlaysTheTrack) {
    Audio::getAudio()->setMusicOn(true, true);
    Settings* s = open<Settings>();

    // Taken once the dialog is open, so only flushes from the tap and its one frame can raise the
    // count. If it stands at 3 here, it must be at least 4 after the press.
    int before = flushes;
    audio->calls.clear();
    press(s->getMusicButton());
    EXPECT_FALSE(stored("a_music"));
    EXPECT_GT(flushes, before);
    EXPECT_FALSE(s->getMusicButton()->getToggleState());
    EXPECT_FALSE(audio->callsOf("stopMusic").empty());
    EXPECT_TRUE(audio->callsOf("playMusic").empty());

    before = flushes;
    audio->calls.clear();
    // The second tap on the same button switches the music back on, which must start the track
    // exactly once.
    press(s->getMusicButton());
    EXPECT_TRUE(stored("a_music"));
    EXPECT_GT(flushes, before);
    EXPECT_TRUE(s->getMusicButton()->getToggleState());
    auto played = audio->callsOf("playMusic");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].file, "music/Vevava_Zeva.mp3");
}

TEST_F(SettingsTest, SoundSwitchStoresAtOnceAndLeavesPlayingEffectsAlone) {
    Audio::getAudio()->setSoundsOn(true, true);
    Settings* s = open<Settings>();

    // The switch starts on, so the first press must give false and the second true; the order of
    // the list matters.
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        int before = flushes;
        audio->calls.clear();
        press(s->getSoundsButton());
        EXPECT_EQ(stored("a_sound"), expected);
        EXPECT_GT(flushes, before);
        EXPECT_EQ(s->getSoundsButton()->getToggleState(), expected);
        // Neither direction may stop anything: effects already sounding play on, and the music is
        // not touched by the sound switch.
        EXPECT_TRUE(audio->callsOf("stopEffect").empty());
        EXPECT_TRUE(audio->callsOf("stopAllEffects").empty());
        EXPECT_TRUE(audio->callsOf("stopMusic").empty());
    }
}

// No Java VM runs in this program, so the bridge gives its fallback and the label carries it.
TEST_F(SettingsTest, VersionLabelShowsTheFallbackWithoutAJavaSide) {
    EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("version"), "-1");
    Settings* s = open<Settings>();
    // The label wraps the bridge's answer in "(v" and ")", so the fallback "-1" shows as "(v-1)".
    EXPECT_TRUE(labelShows(s, "(v-1)"));
}

// The label with the desktop Java side's answer is checked on the real host, in java_tests
// (HostJavaSide.TheSettingsShowTheDesktopJavaSidesVersion).

TEST_F(SettingsTest, WriteToUsStartsAMailToSupport) {
    Settings* s = open<Settings>();
    // Reports from opening the dialog are dropped, so the one found below comes from the tap.
    reports.clear();
    press(buttonWithId(s, Settings::WRITE_TO_US_BUTTON_ID));
    // Without a Java side the bridge reports the missing method instead of sending.
    EXPECT_TRUE(reported("Could not find launchEmail method from java."));
    // The expected report names only the missing method, not a recipient, so the address is
    // checked separately.
    EXPECT_FALSE(BuildVersion::getSupportEmail().empty());
}

TEST_F(SettingsTest, InfoLinksGoThroughTheUrlBridge) {
    InfoScreen* info = open<InfoScreen>();
    for (int id : {InfoScreen::LICENCE_BUTTON_ID, InfoScreen::PRIVACY_BUTTON_ID}) {
        SCOPED_TRACE(id);
        // Cleared for each link, since the report left by the first would otherwise satisfy the
        // check for the second.
        reports.clear();
        press(buttonWithId(info, id));
        EXPECT_TRUE(reported("Could not find openURL method from java."));
        // The dialog has to stay open after a link, and the next round of the loop taps a button
        // in this same dialog.
        EXPECT_FALSE(info->isClosing());
    }
}

// Both dialogs close by their back key and by their close button, and the menu stays.
TEST_F(SettingsTest, BackKeyAndCloseButtonCloseEitherDialog) {
    struct Case {
        const char* name;
        bool info;
        bool backKey;
    };
    // All four rounds share one menu, so each must leave it without a child before the next dialog
    // is opened.
    for (const Case& c : {Case{"settings back", false, true}, Case{"settings x", false, false},
                          Case{"info back", true, true}, Case{"info x", true, false}}) {
        SCOPED_TRACE(c.name);
        // The casts give both branches one pointer type, which the conditional operator needs
        // here.
        VexaScreenBase* d = c.info ? static_cast<VexaScreenBase*>(open<InfoScreen>())
                                   : static_cast<VexaScreenBase*>(open<Settings>());
        ASSERT_EQ(menu->getChildScreen(), d);
        if (c.backKey) {
            engine::Director::getInstance().handleBackKey();
        } else {
            press(buttonWithId(d, c.info ? InfoScreen::CLOSE_BUTTON_ID : Settings::CLOSE_BUTTON_ID));
        }
        // Closing is given 60 frames to finish. From here on only the menu and the scene are
        // examined, not the dialog pointer.
        frames(60);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        EXPECT_FALSE(menu->isClosing());
        // The back key must close the dialog alone and not the menu beneath it.
        EXPECT_EQ(scene->getTopmostVexaScreen(), menu);
    }
}

}  // namespace
