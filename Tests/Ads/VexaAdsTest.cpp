// The first house-ad system: the kept ad, server answers through the Java side, the picture
// limits, how often the dialog shows, and the dialog itself.
#include <algorithm>

#include "AdsTestSupport.h"
#include "Director.h"
#include "KeyValueStore.h"
#include "Sprite.h"
#include "TextureCache.h"
#include "localization/Localization.h"
#include "ui/VexaButton.h"
#include "vexaadsorig/VexaAdPicture.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAdsDialog.h"

using namespace adstest;

namespace {

// Takes the single house ad through its life: loaded from the store and picture file when the
// singleton is created, replaced or cleared by an answer from Java, and offered in a dialog over
// the menu. Creation also tells Java which ad is held, so tests fill the store before create() and
// read the recorder after it. Per-ad keys count the showings and remember a click, and these
// decide in later runs whether the dialog may open. restart() stands for such a run: only the
// singleton goes, while store and files stay.
constexpr const char* kLink = "market://details?id=com.vexaworks.other";

engine::KeyValueStore* store() {
    return engine::KeyValueStore::shared();
}

class VexaAdsTest : public AdsTest {
protected:
    VexaAds* create() { return VexaAds::getInstance(true); }

    // An ad kept by an earlier run: its keys and its picture file.
    void keepAd(int id, const std::string& url, const std::vector<uint8_t>& picture) {
        // Has to run before create(), because the kept ad is read when the singleton is created.
        store()->setInteger(VexaAds::CURRENT_AD_ID_KEY, id);
        store()->setString(VexaAds::CURRENT_AD_URL_KEY, url);
        writeFile(dataPath(VexaAds::PICTURE_FILE), picture);
    }

    // The server's ad, as the Java side hands it over from its own thread.
    void serverAd(int id, const std::string& url, const std::vector<uint8_t>& bytes) {
        javaHouseAd(id, url, bytes);
        // Java's call only hands the ad over; the singleton takes it with this frame, so callers
        // can check the result at once.
        frames(1);
    }

    // A new run of the application with the same store and data directory.
    VexaAds* restart() {
        // Once-per-run state goes with the instance, and pointers from an earlier create() are
        // dead afterwards. The new instance has to find its ad in the store and the file.
        VexaAds::destroyInstance_FOR_TESTS();
        return create();
    }

    VexaAdsDialog* openDialog() {
        // Goes through the same entry point as the menu, so a successful call uses up this run's
        // showing and raises the ad's count. A null result means that no dialog was opened.
        if (!VexaAdsDialog::showVexaAdsIfNeeded_InMainMenu(menu, "ui/background.png", false)) return nullptr;
        return dynamic_cast<VexaAdsDialog*>(menu->getChildScreen());
    }

    // Keeps only the event and link lines. The recorder is emptied by the call, so other recorded
    // calls are lost, and a bare events() serves to drop what came before the step under test.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const std::string& line : takeRecorded())
            if (line.rfind("event|", 0) == 0 || line.rfind("openURL|", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(VexaAdsTest, WithoutAKeptAdTheJavaSideIsAskedForAnyAd) {
    NEED_VM();
    VexaAds* ads = create();
    EXPECT_TRUE(ads->isInitialized());
    EXPECT_TRUE(ads->isEnabled());
    EXPECT_FALSE(ads->hasCurrentAd());
    // Id 0 stands for "no ad held" in the request to Java.
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"refreshOwnAdState|0"});
}

// A kept ad as an earlier run could have left it. The stored id is 7 throughout; expectedId is 7
// if the ad is usable and 0 if it must be treated as absent.
struct KeptCase {
    const char* name;
    std::vector<uint8_t> picture;  // empty: no file
    std::string url;
    int expectedId;
};

class KeptAdTest : public VexaAdsTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptAdTest, TheKeptAdIsLoadedOnlyWithAUsablePicture) {
    NEED_VM();
    const KeptCase& c = GetParam();
    store()->setInteger(VexaAds::CURRENT_AD_ID_KEY, 7);
    store()->setString(VexaAds::CURRENT_AD_URL_KEY, c.url);
    if (!c.picture.empty()) writeFile(dataPath(VexaAds::PICTURE_FILE), c.picture);
    VexaAds* ads = create();
    EXPECT_EQ(ads->hasCurrentAd() ? ads->getCurrentAd()->id : 0, c.expectedId);
    // Java is told the id that was really loaded, not the one in the store. With a spoiled picture
    // it hears 0 instead of 7, so it is asked as if there were no ad.
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"refreshOwnAdState|" + std::to_string(c.expectedId)});
    // The texture exists exactly when the ad was accepted, so a refused picture leaves nothing in
    // the cache.
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("fsdflds_7") != nullptr, c.expectedId == 7);
}

// Only the first case has both a usable picture and an accepted link. 4097 is one pixel over the
// widest picture taken, and the last case pairs a good picture with a link that is neither a store
// nor a web link.
INSTANTIATE_TEST_SUITE_P(Cases, KeptAdTest,
                         ::testing::Values(KeptCase{"Usable", pngBytes(8, 6), kLink, 7},
                                           KeptCase{"NoFile", {}, kLink, 0},
                                           KeptCase{"NotAPicture", {'n', 'o', 'p', 'e'}, kLink, 0},
                                           KeptCase{"TooWide", pngBytes(4097, 1), kLink, 0},
                                           KeptCase{"NotALink", pngBytes(8, 6), "file:///etc/passwd", 0}),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST_F(VexaAdsTest, AServerAdIsKeptWithItsPicture) {
    NEED_VM();
    VexaAds* ads = create();
    serverAd(4, kLink, pngBytes(8, 6));
    ASSERT_TRUE(ads->hasCurrentAd());
    EXPECT_EQ(ads->getCurrentAd()->id, 4);
    EXPECT_EQ(ads->getCurrentAd()->url, kLink);
    EXPECT_EQ(store()->getInteger(VexaAds::CURRENT_AD_ID_KEY, -1), 4);
    EXPECT_EQ(store()->getString(VexaAds::CURRENT_AD_URL_KEY, "?"), kLink);
    engine::Image kept;
    std::string error;
    // Reads the file back through the loader, which proves that what was written can be used by
    // the next run.
    ASSERT_TRUE(VexaAdPicture::loadFile(dataPath(VexaAds::PICTURE_FILE), kept, error)) << error;
    EXPECT_EQ(kept.width, 8);
    EXPECT_EQ(kept.height, 6);
    EXPECT_NE(engine::TextureCache::getInstance().textureForKey("fsdflds_4"), nullptr);
    // The next run starts with it and tells the Java side which ad it has.
    takeRecorded();
    VexaAds* again = restart();
    ASSERT_TRUE(again->hasCurrentAd());
    EXPECT_EQ(again->getCurrentAd()->id, 4);
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"refreshOwnAdState|4"});
    EXPECT_TRUE(reports.empty());
}

// Goes from 4 to 6 and then back to 5. The lower id is logged as older than the held one but is
// stored all the same, so the server's answer wins over the order of the ids.
TEST_F(VexaAdsTest, ANewerAdReplacesTheCurrentOneAndAnOlderOneIsLogged) {
    NEED_VM();
    VexaAds* ads = create();
    serverAd(4, kLink, pngBytes(8, 6));
    serverAd(6, "https://example.org/six", pngBytes(4, 4));
    EXPECT_EQ(ads->getCurrentAd()->id, 6);
    // The replaced ad's texture leaves the cache; otherwise each new ad would add a texture under
    // its own key.
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("fsdflds_4"), nullptr);
    EXPECT_FALSE(logged("VexaAds:: We already have a newer image than on server!"));
    serverAd(5, kLink, pngBytes(4, 4));
    EXPECT_TRUE(logged("VexaAds:: We already have a newer image than on server!"));
    EXPECT_EQ(store()->getInteger(VexaAds::CURRENT_AD_ID_KEY, -1), 5);
}

// Two answers that both mean "nothing to show". The plain one is normal and stays silent; an id
// without picture bytes contradicts itself and is reported, yet it clears the ad just the same.
struct EmptyAnswer {
    const char* name;
    bool doNotShowAds;  // otherwise an ad id without picture bytes
    bool reported;
};

class EmptyAnswerTest : public VexaAdsTest, public ::testing::WithParamInterface<EmptyAnswer> {};

TEST_P(EmptyAnswerTest, AServerAnswerWithoutAPictureClearsTheStoredAd) {
    NEED_VM();
    const EmptyAnswer& c = GetParam();
    keepAd(4, kLink, pngBytes(8, 6));
    VexaAds* ads = create();
    // Makes sure that there is an ad to clear, or the checks below would pass without testing
    // anything.
    ASSERT_TRUE(ads->hasCurrentAd());
    if (c.doNotShowAds)
        javaNoHouseAd();
    else
        javaHouseAd(9, kLink, {});
    frames(1);
    EXPECT_FALSE(ads->hasCurrentAd());
    EXPECT_EQ(ads->getCurrentAd(), nullptr);
    EXPECT_EQ(store()->getInteger(VexaAds::CURRENT_AD_ID_KEY, -1), 0);
    // The default "?" tells a link that was stored as empty from one that is missing.
    EXPECT_EQ(store()->getString(VexaAds::CURRENT_AD_URL_KEY, "?"), "");
    EXPECT_EQ(reports, c.reported ? std::vector<std::string>{"imageData is NULL, but adId is non-zero!"}
                                  : std::vector<std::string>{});
    // The picture file may still be there, but with id 0 in the store the next run must not bring
    // the ad back.
    EXPECT_FALSE(restart()->hasCurrentAd());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyAnswerTest,
                         ::testing::Values(EmptyAnswer{"NoAdOnTheServer", true, false},
                                           EmptyAnswer{"AnIdWithoutBytes", false, true}),
                         [](const ::testing::TestParamInfo<EmptyAnswer>& info) { return info.param.name; });

struct BadAd {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string url;
};

// Appends zeros to a small valid PNG until it is one byte over MAX_BYTES. Its width and height
// stay fine, so only the byte count can get it refused.
std::vector<uint8_t> paddedPastTheByteLimit() {
    std::vector<uint8_t> bytes = pngBytes(8, 8);
    bytes.resize(VexaAdPicture::MAX_BYTES + 1, 0);
    return bytes;
}

// Cuts a 64 x 64 PNG in half. The signature and the size at its start are intact, so the fault
// shows only when the picture data is decoded.
std::vector<uint8_t> truncatedPng() {
    std::vector<uint8_t> bytes = pngBytes(64, 64);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Each case breaks either the picture or the link of a server ad. The refusal must be complete: no
// current ad, no file, no texture and no dialog.
class BadAdTest : public VexaAdsTest, public ::testing::WithParamInterface<BadAd> {};

TEST_P(BadAdTest, IsRefusedWithoutACrash) {
    NEED_VM();
    const BadAd& c = GetParam();
    VexaAds* ads = create();
    serverAd(8, c.url, c.bytes);
    EXPECT_FALSE(ads->hasCurrentAd());
    // Expects a stored 0, not the default -1: the key has been written by now, and it names no ad.
    EXPECT_EQ(store()->getInteger(VexaAds::CURRENT_AD_ID_KEY, -1), 0);
    EXPECT_FALSE(fileExists(dataPath(VexaAds::PICTURE_FILE)));
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("fsdflds_8"), nullptr);
    EXPECT_FALSE(openDialog());
}

// TooWide and TooTall go one pixel over the limit of 4096, each on one side only, so both sides
// are checked on their own. The last two cases have a good picture and fail on the link alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAdTest,
    ::testing::Values(BadAd{"NotAPicture", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3}, kLink},
                      BadAd{"PngSignatureThenJunk", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4}, kLink},
                      BadAd{"Truncated", truncatedPng(), kLink}, BadAd{"TooWide", pngBytes(4097, 1), kLink},
                      BadAd{"TooTall", pngBytes(1, 4097), kLink},
                      BadAd{"TooManyBytes", paddedPastTheByteLimit(), kLink},
                      BadAd{"NotAStoreOrWebLink", pngBytes(8, 8), "intent://evil#Intent;end"},
                      BadAd{"NoLink", pngBytes(8, 8), ""}),
    [](const ::testing::TestParamInfo<BadAd>& info) { return info.param.name; });

TEST_F(VexaAdsTest, APictureAtTheLimitsIsTaken) {
    NEED_VM();
    VexaAds* ads = create();
    // 4096 is the largest width taken; together with the 4097 of the refused cases it pins the
    // limit from both sides.
    serverAd(3, kLink, pngBytes(4096, 2));
    ASSERT_TRUE(ads->hasCurrentAd());
    EXPECT_EQ(ads->getCurrentAd()->image->width, 4096);
}

// Two neighbouring ids that get different titles, 4 the one for "newapp" and 5 the one for
// "freeapp".
struct TitleCase {
    int id;
    const char* titleKey;
};

class DialogTitleTest : public VexaAdsTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(DialogTitleTest, TheTitleFollowsTheIdAndTheShowingIsCounted) {
    NEED_VM();
    const TitleCase& c = GetParam();
    create();
    serverAd(c.id, kLink, pngBytes(8, 6));
    // Drops the request made at creation, so the events read later belong to the dialog.
    takeRecorded();
    VexaAdsDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getAdId(), c.id);
    std::vector<std::string> texts = labelTexts(dialog->getContentLayer());
    std::vector<std::string> expected = {Localization::getStr(c.titleKey), Localization::getStr("checkout"),
                                         Localization::getStr("yes"), Localization::getStr("no")};
    // Sorted on both sides, because the order of the children is not what is tested here, only
    // that these four texts are there once each.
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(events(), std::vector<std::string>{"event|vexaads|show|" + std::to_string(c.id) + "|1"});
    std::vector<int> ids;
    VexaButton* picture = nullptr;
    for (engine::Node* child : dialog->getContentLayer()->getChildren()) {
        if (auto* button = dynamic_cast<VexaButton*>(child)) {
            ids.push_back(button->getIdentifier());
            // The picture is a button as well, and its z order of 100 tells it from the two with
            // text.
            if (button->getZOrder() == 100) picture = button;
        }
    }
    std::sort(ids.begin(), ids.end());
    // Three buttons share two identifiers. A press is handled by identifier alone, so the two with
    // 801 lead to the same result.
    EXPECT_EQ(ids, (std::vector<int>{801, 801, 802}));
    ASSERT_NE(picture, nullptr);
    auto* image = dynamic_cast<engine::Sprite*>(picture->getBgNode());
    ASSERT_NE(image, nullptr);
    // The dialog draws the texture that the singleton put in the cache, found under the key for
    // this id, and does not load one of its own.
    EXPECT_EQ(image->getTexture(), engine::TextureCache::getInstance().textureForKey(VexaAds::getTextureKey(c.id)));
    EXPECT_EQ(store()->getInteger(VexaAds::getShownKey(c.id), 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Ids, DialogTitleTest, ::testing::Values(TitleCase{4, "newapp"}, TitleCase{5, "freeapp"}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             // Test names must be unique and made of letters and digits, so the id
                             // is put behind a word: "Ad4" and "Ad5".
                             return "Ad" + std::to_string(info.param.id);
                         });

TEST_F(VexaAdsTest, TheDialogShowsOncePerRun) {
    NEED_VM();
    create();
    serverAd(7, kLink, pngBytes(8, 6));
    // Asking is not free of effects: a yes counts as a showing at once, before a dialog exists.
    // The second question in the same run gets a no and leaves the count at 1.
    EXPECT_TRUE(VexaAds::getInstance(false)->isItTimeToShowVexaAd());
    EXPECT_FALSE(VexaAds::getInstance(false)->isItTimeToShowVexaAd());
    EXPECT_EQ(store()->getInteger(VexaAds::getShownKey(7), 0), 1);
}

TEST_F(VexaAdsTest, AfterFiveShowingsAdSevenStopsAndANewerIdStartsFresh) {
    NEED_VM();
    create();
    serverAd(7, kLink, pngBytes(8, 6));
    std::vector<bool> shown;
    // Each round needs its own restart, since one run says yes only once. Runs 0 to 4 raise the
    // count from 0 to 5; runs 5 and 6 find it at 5 and are refused.
    for (int run = 0; run < 7; ++run) shown.push_back(restart()->isItTimeToShowVexaAd());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false}));
    // Still 5 after seven runs, as a refused question is not counted.
    EXPECT_EQ(store()->getInteger(VexaAds::getShownKey(7), 0), 5);
    // Goes to the instance left by the last round. The count is kept under a key for each id, so
    // ad 8 begins at 0 while ad 7 stays used up.
    serverAd(8, kLink, pngBytes(8, 6));
    EXPECT_TRUE(restart()->isItTimeToShowVexaAd());
    EXPECT_EQ(store()->getInteger(VexaAds::getShownKey(8), 0), 1);
}

TEST_F(VexaAdsTest, YesFollowsTheLinkAndTheAdIsNeverOfferedAgain) {
    NEED_VM();
    create();
    serverAd(7, kLink, pngBytes(8, 6));
    VexaAdsDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Drops the "show" event, so only what the press causes is compared below.
    events();
    dialog->vexaButtonPressed(VexaAdsDialog::YES_BUTTON_ID);
    frames(1);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_TRUE(store()->getBool(VexaAds::getClickedKey(7), false));
    // The link is opened first and the event is sent after it.
    EXPECT_EQ(events(), (std::vector<std::string>{std::string("openURL|") + kLink, "event|vexaads|yes|7|1"}));
    // Only 1 of the 5 showings is used, so it is the stored click that stops the ad here.
    EXPECT_FALSE(restart()->isItTimeToShowVexaAd());
    EXPECT_EQ(store()->getInteger(VexaAds::getShownKey(7), 0), 1);
}

class NoAnswerTest : public VexaAdsTest, public ::testing::WithParamInterface<bool> {};

// Both ways out must be the same to the rest of the game: one "no" event, no link opened and no
// click stored.
TEST_P(NoAnswerTest, NoAndTheBackKeyCloseWithoutFollowingTheLink) {
    NEED_VM();
    const bool backKey = GetParam();
    create();
    serverAd(7, kLink, pngBytes(8, 6));
    VexaAdsDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    events();
    if (backKey)
        engine::Director::getInstance().handleBackKey();
    else
        dialog->vexaButtonPressed(VexaAdsDialog::NO_BUTTON_ID);
    frames(1);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_FALSE(store()->getBool(VexaAds::getClickedKey(7), false));
    EXPECT_EQ(events(), std::vector<std::string>{"event|vexaads|no|7|1"});
    // A "no" uses up just the one showing: the count is 1, below 5, and the next run may offer the
    // ad again.
    EXPECT_TRUE(restart()->isItTimeToShowVexaAd());
}

// Bool() gives false and then true, which become the tests "No" and "BackKey".
INSTANTIATE_TEST_SUITE_P(Ways, NoAnswerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BackKey" : "No"; });

TEST_F(VexaAdsTest, WithoutAnAdNoDialogOpens) {
    NEED_VM();
    create();
    EXPECT_FALSE(openDialog());
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    // A null menu is answered with false, so a caller without a menu screen gets no dialog.
    EXPECT_FALSE(VexaAdsDialog::showVexaAdsIfNeeded_InMainMenu(nullptr, "ui/background.png", false));
}

}  // namespace
