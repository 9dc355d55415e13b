// The second house-ad system: ads pushed by the Java side, kept with their links and pictures,
// and the visible list in the order it was asked for.
#include "AdsTestSupport.h"
#include "KeyValueStore.h"
#include "TextureCache.h"
#include "vexaadsorig/VexaAds2Interface.h"

using namespace adstest;

namespace {

// Exercises the ad list that Java fills one ad at a time and that survives a run in the key-value
// store and in picture files. An accepted ad leaves a link key, a file and an entry in the full
// list; showing an id adds it to the visible list, and both lists are stored as id strings.
// Pictures are handed out as cached textures and read from their files when the cache lacks them.
// Tests imitate a new run by destroying the singleton while store and files stay.
engine::KeyValueStore* store() {
    return engine::KeyValueStore::shared();
}

// Reduces a list to its ids, so that one comparison covers membership, order and duplicates.
std::vector<int> ids(const std::vector<VexaAd2>& ads) {
    std::vector<int> out;
    for (const VexaAd2& ad : ads) out.push_back(ad.id);
    return out;
}

class VexaAds2InterfaceTest : public AdsTest {
protected:
    VexaAds2Interface* ads() { return VexaAds2Interface::getInstance(); }
};

TEST_F(VexaAds2InterfaceTest, ADownloadedAdIsKeptWithItsLinkAndPicture) {
    ads()->adDataAcquired(3, "https://example.org/three", pngBytes(6, 4));
    EXPECT_TRUE(ads()->isAdWithIdAlreadyDownloaded(3));
    EXPECT_FALSE(ads()->isAdWithIdAlreadyDownloaded(4));
    EXPECT_EQ(store()->getString("marketUrl3", ""), "https://example.org/three");
    ASSERT_TRUE(fileExists(dataPath("vexaadImage3.png")));
    engine::Texture2D* picture = ads()->getPictureForAd(3);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelsWide(), 6);
    // The texture cache holds the very object that was returned, under a key made from the ad's
    // id.
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("__ad_tex_no_3"), picture);
    // Sent again, the ad is updated rather than listed twice.
    ads()->adDataAcquired(3, "https://example.org/new", pngBytes(2, 2));
    EXPECT_EQ(ids(ads()->getAllAds()), std::vector<int>{3});
    EXPECT_EQ(ads()->getAllAds()[0].url, "https://example.org/new");
    // The width goes from 6 to 2, which proves that the texture cached under the same key was
    // replaced along with the file.
    EXPECT_EQ(ads()->getPictureForAd(3)->getPixelsWide(), 2);
}

struct RefusedCase {
    const char* name;
    int id;
    std::string url;
    std::vector<uint8_t> bytes;
};

class RefusedAd2Test : public VexaAds2InterfaceTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each case spoils one part of an otherwise acceptable ad. The refusal has to come before the
// first write, or a link or file would be left behind for an ad that is in no list.
TEST_P(RefusedAd2Test, IsNotTakenAndNothingIsWritten) {
    const RefusedCase& c = GetParam();
    ads()->adDataAcquired(c.id, c.url, c.bytes);
    EXPECT_TRUE(ads()->getAllAds().empty());
    EXPECT_FALSE(ads()->isAdWithIdAlreadyDownloaded(c.id));
    EXPECT_FALSE(fileExists(dataPath("vexaadImage" + std::to_string(c.id) + ".png")));
    // The default "none" differs from an empty string, so an empty link written in the NoLink case
    // would be noticed.
    EXPECT_EQ(store()->getString("marketUrl" + std::to_string(c.id), "none"), "none");
}

// The 5000 x 1 picture has few pixels and few bytes, so it is its width that gets it refused.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedAd2Test,
                         ::testing::Values(RefusedCase{"NegativeId", -2, "https://example.org", pngBytes(2, 2)},
                                           RefusedCase{"NoLink", 2, "", pngBytes(2, 2)},
                                           RefusedCase{"NoPicture", 2, "https://example.org", {}},
                                           RefusedCase{
                                               "NotAPicture", 2, "https://example.org", {'G', 'I', 'F', '8', '9', 'a'}},
                                           RefusedCase{"TooLarge", 2, "https://example.org", pngBytes(5000, 1)}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(VexaAds2InterfaceTest, ShownAdsAreListedInTheOrderAskedAndStored) {
    ads()->adDataAcquired(3, "https://example.org/3", pngBytes(2, 2));
    ads()->adDataAcquired(5, "https://example.org/5", pngBytes(2, 2));
    ads()->showAdWithId(5);
    ads()->showAdWithId(3);
    ads()->showAdWithId(9);  // not downloaded: an empty entry joins both lists
    ads()->showAdWithId(5);  // already visible with a picture: nothing changes
    // The visible list follows the calls 5, 3, 9, while the full list follows the arrival: 3 and 5
    // were downloaded, and 9 joined when it was asked for.
    EXPECT_EQ(ids(ads()->getVisibleAds()), (std::vector<int>{5, 3, 9}));
    EXPECT_EQ(ids(ads()->getAllAds()), (std::vector<int>{3, 5, 9}));
    // Each id is followed by a semicolon, the last one too.
    EXPECT_EQ(store()->getString("currentAdsAll", ""), "3;5;9;");
    EXPECT_EQ(store()->getString("currentAdsVisible", ""), "5;3;9;");
    ASSERT_NE(ads()->getMostImportantAd(), nullptr);
    // The first visible ad is the most important one, here 5, although 3 was downloaded earlier.
    EXPECT_EQ(ads()->getMostImportantAd()->id, 5);

    ads()->clearCurrentlyVisibleAdList();
    EXPECT_TRUE(ads()->getVisibleAds().empty());
    EXPECT_EQ(ads()->getMostImportantAd(), nullptr);
    EXPECT_EQ(store()->getString("currentAdsVisible", ""), "5;3;9;");  // clearing is not stored
    ads()->showAdWithId(9);
    // Ad 9 is the only visible one now, and an entry without a picture does not count as an ad to
    // show.
    EXPECT_EQ(ads()->getMostImportantAd(), nullptr);  // its picture does not exist
}

TEST_F(VexaAds2InterfaceTest, ANewRunStartsWithTheKeptLists) {
    ads()->adDataAcquired(3, "https://example.org/3", pngBytes(2, 2));
    ads()->showAdWithId(3);
    VexaAds2Interface::destroyInstance_FOR_TESTS();
    // With the cache emptied, the picture asked for below has to come from its file.
    engine::TextureCache::getInstance().removeAllTextures();
    store()->setString("currentAdsAll", "3;x;;12345678901;7;");  // damaged entries are skipped
    // "x" and the empty entry are no numbers, and 12345678901 does not fit a 32-bit int. 7 is a
    // valid id and stays, although nothing was ever downloaded for it.
    EXPECT_EQ(ids(ads()->getAllAds()), (std::vector<int>{3, 7}));
    EXPECT_EQ(ads()->getAllAds()[0].url, "https://example.org/3");
    EXPECT_EQ(ids(ads()->getVisibleAds()), std::vector<int>{3});
    EXPECT_NE(ads()->getPictureForAd(3), nullptr);
    EXPECT_EQ(ads()->getPictureForAd(-1), nullptr);
}

TEST_F(VexaAds2InterfaceTest, AKeptPictureThatNoLongerDecodesIsNone) {
    ads()->adDataAcquired(3, "https://example.org/3", pngBytes(2, 2));
    // The cached texture would hide the damaged file, so it has to go first.
    engine::TextureCache::getInstance().removeAllTextures();
    writeFile(dataPath("vexaadImage3.png"), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(ads()->getPictureForAd(3), nullptr);
}

}  // namespace
