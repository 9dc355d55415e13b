// Any bytes as the advertising keys kept in the store: the two house-ad modules start from them,
// pick what to show and store their state again. Pieces of the input (split at 0x1f) fill, in
// order: the lists of all and visible ads, the link of ads 1 to 3, the current ad's id and link.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Image.h"
#include "Ref.h"
#include "TextureCache.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAds2Interface.h"

namespace {

// Pictures for the kept ads, so a stored ad gets as far as its link and its showings.
void writePictures() {
    static const bool done = [] {
        engine::Image image;
        image.width = image.height = 4;
        image.rgba.assign(64, 200);
        std::vector<uint8_t> png;
        engine::encodePng(image, png);
        fuzzsupport::writeFile(VexaAds::PICTURE_FILE, png.data(), png.size());
        for (int id = 1; id <= 3; ++id)
            fuzzsupport::writeFile(VexaAds2Interface::getPictureFileName(id), png.data(), png.size());
        return true;
    }();
    (void)done;
}

int toInt(const std::string& text) {
    uint32_t v = 0;
    for (char c : text) v = v * 31u + static_cast<unsigned char>(c);
    return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    writePictures();
    engine::KeyValueStore::setShared(engine::createMemoryStore());
    engine::KeyValueStore* store = engine::KeyValueStore::shared();
    const std::vector<std::string> parts = fuzzsupport::splitInput(data, size, '\x1f', 7);
    store->setString(VexaAds2Interface::ALL_ADS_KEY, parts[0]);
    store->setString(VexaAds2Interface::VISIBLE_ADS_KEY, parts[1]);
    for (int id = 1; id <= 3; ++id) store->setString(VexaAds2Interface::getUrlKey(id), parts[1 + id]);
    const int currentId = parts[5].size() <= 2 ? static_cast<int>(static_cast<uint32_t>(toInt(parts[5])) % 7) : toInt(parts[5]);
    store->setInteger(VexaAds::CURRENT_AD_ID_KEY, currentId);
    store->setString(VexaAds::CURRENT_AD_URL_KEY, parts[6]);
    store->setInteger(VexaAds::getShownKey(currentId), static_cast<int>(size % 9) - 2);

    VexaAds2Interface::destroyInstance_FOR_TESTS();
    VexaAds2Interface* ads2 = VexaAds2Interface::getInstance();
    for (const VexaAd2& ad : ads2->getAllAds()) {
        ads2->isAdWithIdAlreadyDownloaded(ad.id);
        ads2->getPictureForAd(ad.id);
    }
    ads2->getMostImportantAd();
    ads2->showAdWithId(currentId);
    ads2->clearCurrentlyVisibleAdList();
    VexaAds2Interface::destroyInstance_FOR_TESTS();

    VexaAds::destroyInstance_FOR_TESTS();
    VexaAds* ads = VexaAds::getInstance(true);
    if (ads->hasCurrentAd() && !VexaAds::isAcceptableLink(ads->getCurrentAd()->url)) __builtin_trap();
    ads->isItTimeToShowVexaAd();
    ads->getCurrentAdTexture();
    VexaAds::destroyInstance_FOR_TESTS();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
