/*
 * Turns ad callbacks into short text lines kept in call order, so that a test can compare sequence
 * and arguments in one go. The query about downloaded ads is answered from a set the test fills
 * itself.
 */
#pragma once
// Stand-ins for the modules the natives deliver to, writing what reaches them into a journal.
#include <set>
#include <string>
#include <vector>

#include "ads/AdInterface.h"
#include "vexaadsorig/VexaAds2Interface.h"

namespace javatest {

class RecordingAds : public AdInterface {
public:
    std::vector<std::string> journal;
    long watched = 0;
    void notifyAdReceived(int type) override { journal.push_back("received " + std::to_string(type)); }
    // Type and reason share one line: type 2 with reason "no fill" gives "failed 2 no fill".
    void notifyAdFailedToReceive(int type, const std::string& reason) override {
        journal.push_back("failed " + std::to_string(type) + " " + reason);
    }
    // Counted rather than journalled: the stress tests send tens of thousands.
    void notifyRewardedAdWatched() override {
        // After 25 calls watched is 25 but the journal holds only ten such lines.
        if (++watched <= 10) journal.push_back("watched");
    }
    void notifyRewardedAdFailedToShow(int code) override { journal.push_back("watchFailed " + std::to_string(code)); }
    void notifyFullScreenAdDisplayed() override { journal.push_back("displayed"); }
    void notifyFullScreenAdClosed() override { journal.push_back("closed"); }
};

class RecordingAds2 : public VexaAds2Interface {
public:
    std::vector<std::string> journal;
    // Filled by the test; adDataAcquired does not add to it.
    std::set<int> downloaded;
    void adDataAcquired(int id, const std::string& url, const std::vector<uint8_t>& image) override {
        // Only the image's size is noted, not its bytes.
        journal.push_back("acquired " + std::to_string(id) + " " + url + " " + std::to_string(image.size()));
    }
    void showAdWithId(int id) override { journal.push_back("show " + std::to_string(id)); }
    bool isAdWithIdAlreadyDownloaded(int id) override { return downloaded.count(id) != 0; }
    void clearCurrentlyVisibleAdList() override { journal.push_back("clear"); }
};

}  // namespace javatest
