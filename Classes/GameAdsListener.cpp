/*
 * Separates the advertising callbacks from the payout. An offer stores the offering screen, a
 * successful watch moves it into a queued reward, and update later pays that reward and opens the
 * dialog. A failed watch drops the stored screen and queues nothing. The singleton attaches itself
 * to the scene on every getInstance call, since without a scheduled update the queue would never
 * drain.
 */
#include "GameAdsListener.h"

#include "Director.h"
#include "Log.h"
#include "PlayerData.h"
#include "RewardDialog.h"
#include "ads/AdInterface.h"
#include "ui/VexaScene.h"
#include "ui/VexaScreenBase.h"

GameAdsListener* GameAdsListener::mInstance = nullptr;

GameAdsListener::GameAdsListener() = default;

GameAdsListener::~GameAdsListener() {
    // destroyInstance_FOR_TESTS has already cleared the pointer by the time this runs; the check
    // covers destruction by any other route.
    if (mInstance == this) mInstance = nullptr;
}

GameAdsListener* GameAdsListener::getInstance() {
    if (!mInstance) {
        mInstance = new GameAdsListener();  // the one reference of the process; the scene adds its own
        AdInterface::getAdInterface()->setCallbackInterface(mInstance);
    }
    mInstance->attachToScene();
    return mInstance;
}

bool GameAdsListener::hasInstance() {
    return mInstance != nullptr;
}

void GameAdsListener::destroyInstance_FOR_TESTS() {
    GameAdsListener* listener = mInstance;
    if (!listener) return;
    if (AdInterface* ads = AdInterface::getInstanceOrNull())
        if (ads->getCallbackInterface() == listener) ads->setCallbackInterface(nullptr);
    mInstance = nullptr;
    engine::Director::getInstance().getScheduler().unscheduleAllForTarget(listener);
    // Leaving the parent gives up the scene's reference; the release below then gives up the one
    // from new.
    if (listener->getParent()) listener->removeFromParentAndCleanup(true);
    listener->release();
}

void GameAdsListener::attachToScene() {
    if (!VexaScene::isInitialized()) return;
    VexaScene* scene = VexaScene::getInstance();
    if (getParent() != scene) {
        if (getParent()) removeFromParentAndCleanup(true);
        scene->addChild(this);
    }
    // Scheduled directly: the update must run whether or not the scene has entered yet.
    engine::Scheduler& scheduler = engine::Director::getInstance().getScheduler();
    // Checked after the move between scenes, so an update stopped by the cleanup is scheduled
    // again, while a running one isn't added twice.
    if (!scheduler.isUpdateScheduled(this)) scheduler.scheduleUpdate(this, 0, false);
}

bool GameAdsListener::offerRewardedVideo(VexaScreenBase* screen) {
    AdInterface* ads = AdInterface::getAdInterface();
    if (!ads->isRewardedAdAvailable()) return false;
    // Stored before playback starts, so a callback arriving during the call already finds the
    // screen. A later offer replaces it.
    offeringScreen = screen;
    ads->playRewardedAd();
    return true;
}

void GameAdsListener::adReceivedSuccessfully(AdType type) {
    (void)type;
}

void GameAdsListener::failedToReceiveAd(AdType type, const std::string& reason) {
    (void)type, (void)reason;
}

void GameAdsListener::rewardedAdWatchedSuccessfully() {
    Reward reward;
    reward.notes = NOTES_PER_VIDEO;
    reward.offeringScreen = std::move(offeringScreen);
    rewardQueue.push_back(std::move(reward));
}

void GameAdsListener::rewardedAdWatchFailed(int code) {
    (void)code;
    // Nothing to pay; the offering screen is no longer waiting for a reward.
    offeringScreen.reset();
}

void GameAdsListener::update(float dt) {
    (void)dt;
    // Rewards stay queued while there is no scene to show them in. The flag keeps a nested call
    // from starting a second payout.
    if (handlingReward || rewardQueue.empty() || !VexaScene::isInitialized()) return;
    handlingReward = true;
    // Taken off the queue before paying, so no reward is paid twice. With two queued, this frame
    // pays one note and the next frame the other.
    Reward reward = std::move(rewardQueue.front());
    rewardQueue.pop_front();
    PlayerData::getInstance()->modifyNotes(reward.notes, true);
    ENGINE_LOG("GameAdsListener: rewarded video paid %d notes", reward.notes);
    VexaScreenBase* offering = reward.offeringScreen.get();
    // A screen already closing isn't handed to the dialog, which would otherwise close it again.
    if (offering && offering->isClosing()) offering = nullptr;
    VexaScene::getInstance()->addChildScreen_toBottomOfScreenHierarchy(new RewardDialog(reward.notes, offering), true);
    handlingReward = false;
}
