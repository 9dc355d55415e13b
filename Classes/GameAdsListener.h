#pragma once
// The game's listener of the advertising module: a watched rewarded video queues a reward of one
// note, and once per frame the first queued reward is paid and shown in a RewardDialog at the
// end of the screen chain, one dialog per frame.
//
// A node of the one scene, updated every frame; created at start-up and living until the process
// ends. Main thread only.
#include <deque>
#include <string>

#include "Node.h"
#include "Ref.h"
#include "ads/AdsCallbackInterface.h"

class VexaScreenBase;

class GameAdsListener : public engine::Node, public AdsCallbackInterface {
public:
    static constexpr int NOTES_PER_VIDEO = 1;

    struct Reward {
        int notes = 0;
        // The screen that offered the video, if any; the reward dialog closes it with itself.
        engine::RefPtr<VexaScreenBase> offeringScreen;
    };

    // Creates the listener on first use and registers it with the advertising module (creating
    // that too); every call makes sure it is part of the current scene and scheduled.
    static GameAdsListener* getInstance();
    static bool hasInstance();
    // Tests only: unregisters and destroys the listener.
    static void destroyInstance_FOR_TESTS();

    ~GameAdsListener() override;

    // For a screen that offers a video: plays one when available and remembers the screen for
    // the reward dialog. False when no video is available.
    bool offerRewardedVideo(VexaScreenBase* offeringScreen);

    void adReceivedSuccessfully(AdType type) override;
    void failedToReceiveAd(AdType type, const std::string& reason) override;
    void rewardedAdWatchedSuccessfully() override;
    void rewardedAdWatchFailed(int code) override;

    void update(float dt) override;

    const std::deque<Reward>& getRewardQueue() const { return rewardQueue; }

private:
    GameAdsListener();
    void attachToScene();

    static GameAdsListener* mInstance;

    std::deque<Reward> rewardQueue;
    bool handlingReward = false;
    engine::RefPtr<VexaScreenBase> offeringScreen;
};
