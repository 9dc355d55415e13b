/*
 * Keeps the tallies of one run in a heap-allocated struct and derives the star rating and star
 * times from them. Setters and counters store what they are given, without a range check. The
 * game-over flag freezes the two health values and is needed for the finishing star, while the
 * other fields stay writable. Ratings are computed on each call, so they follow later changes.
 */
#include "SingleRunStats.h"

#include <cstdint>

// The header only forward-declares this struct, so fields can change without touching the code
// that includes it.
struct SingleRunStatsVariables {
    float distanceAchieved = 0.f;
    int32_t coinsCollected = 0;
    bool gameOver = false;
    float airTimeAchieved = 0.f;
    int32_t boxesBroken = 0;
    int32_t carsBroken = 0;
    float carDamage = 1.f;
    float tireDamage = 1.f;
    float currentLocation = 0.f;
    int32_t flipsDone = 0;
    int32_t flipBonus = 0;
    // FINISHED is also the value before the run ends, so it means a finish only together with
    // gameOver; getStars tests both.
    HowPlayerDied howPlayerDied = FINISHED;
    int32_t airCoinsAchieved = 0;
    float runningTime = 0.f;
    // Until another time is set, the star times are 10, 13 and 16 seconds.
    float threeStarTime = 10.f;
    int32_t possibleCollectableCoins = 0;
};

SingleRunStats::SingleRunStats() : mVariables(new SingleRunStatsVariables()) {}

// This object is the sole owner of the struct; copying is deleted in the header, so it is freed
// once.
SingleRunStats::~SingleRunStats() {
    delete mVariables;
}

float SingleRunStats::getDistanceAchieved() const {
    return mVariables->distanceAchieved;
}
void SingleRunStats::setDistanceAchieved(float distance) {
    mVariables->distanceAchieved = distance;
}

int SingleRunStats::getCoinsCollected() const {
    return mVariables->coinsCollected;
}
// The delta is signed: a negative one takes coins away, and nothing stops the count at 0.
void SingleRunStats::modifyCoinsCollected(int delta) {
    mVariables->coinsCollected += delta;
}

bool SingleRunStats::isGameOver() const {
    return mVariables->gameOver;
}
// Write the last car and tire health before calling this, since both setters do nothing
// afterwards.
void SingleRunStats::setGameOverToTrue() {
    mVariables->gameOver = true;
}

float SingleRunStats::getAirTimeAchieved() const {
    return mVariables->airTimeAchieved;
}
void SingleRunStats::increaseAirTime(float seconds) {
    mVariables->airTimeAchieved += seconds;
}

int SingleRunStats::getBoxesBroken() const {
    return mVariables->boxesBroken;
}
void SingleRunStats::increaseBoxesBroken() {
    ++mVariables->boxesBroken;
}

int SingleRunStats::getCarsBroken() const {
    return mVariables->carsBroken;
}
void SingleRunStats::increaseCarsBroken() {
    ++mVariables->carsBroken;
}

float SingleRunStats::getCarDamage() const {
    return mVariables->carDamage;
}
void SingleRunStats::setCarDamage(float health) {
    if (!mVariables->gameOver) mVariables->carDamage = health;
}

float SingleRunStats::getTireDamage() const {
    return mVariables->tireDamage;
}
void SingleRunStats::setTireDamage(float health) {
    if (!mVariables->gameOver) mVariables->tireDamage = health;
}

float SingleRunStats::getCurrentLocation() const {
    return mVariables->currentLocation;
}
void SingleRunStats::setCurrentLocation(float progress) {
    mVariables->currentLocation = progress;
}

int SingleRunStats::getFlipsDone() const {
    return mVariables->flipsDone;
}
void SingleRunStats::increaseFlips() {
    ++mVariables->flipsDone;
}

int SingleRunStats::getFlipBonus() const {
    return mVariables->flipBonus;
}
void SingleRunStats::increaseFlipBonus(int amount) {
    mVariables->flipBonus += amount;
}

HowPlayerDied SingleRunStats::getHowPlayerDied() const {
    return mVariables->howPlayerDied;
}
void SingleRunStats::setHowPlayerDied(HowPlayerDied how) {
    mVariables->howPlayerDied = how;
}

int SingleRunStats::getAirCoinsAchieved() const {
    return mVariables->airCoinsAchieved;
}
void SingleRunStats::modifyAirCoins(int delta) {
    mVariables->airCoinsAchieved += delta;
}

float SingleRunStats::getRunningTime() const {
    return mVariables->runningTime;
}
void SingleRunStats::setRunningTime(float seconds) {
    mVariables->runningTime = seconds;
}

int SingleRunStats::getPossibleCollectableCoins() const {
    return mVariables->possibleCollectableCoins;
}
void SingleRunStats::setPossibleCollectableCoins(int coins) {
    mVariables->possibleCollectableCoins = coins;
}

float SingleRunStats::getThreeStarTime() const {
    return mVariables->threeStarTime;
}
void SingleRunStats::setThreeStarTime(float seconds) {
    mVariables->threeStarTime = seconds;
}
// Derived from the three-star time, so it follows setThreeStarTime: 20 s gives 26 s here and 32 s
// for one star.
float SingleRunStats::getTwoStarTime() const {
    return mVariables->threeStarTime * 1.3f;
}
float SingleRunStats::getOneStarTime() const {
    return mVariables->threeStarTime * 1.6f;
}

float SingleRunStats::getStarsPercentage(int stars) {
    switch (stars) {
        case 2:
            return 0.6f;
        case 3:
            return 1.f;
        default:
            return 0.f;
    }
}

// The finishing star and the coin stars are earned independently, so a run that ended badly can
// still get two. With 30 of 50 coins the fraction is 0.6, which meets the lower mark: 2 stars when
// finished, 1 when not.
int SingleRunStats::getStars() const {
    const int finishStar = mVariables->gameOver && mVariables->howPlayerDied == FINISHED ? 1 : 0;
    const int coins = mVariables->coinsCollected;
    const int possible = mVariables->possibleCollectableCoins;
    bool allCoins = false;
    bool mostCoins = false;
    // Handled apart because the fraction below would divide by zero.
    if (possible == 0) {
        // A level without coins: nothing collected is below both marks, any coin reaches both.
        allCoins = mostCoins = coins > 0;
    } else {
        const float fraction = static_cast<float>(coins) / static_cast<float>(possible);
        allCoins = fraction >= getStarsPercentage(3);
        mostCoins = fraction >= getStarsPercentage(2);
    }
    // The higher mark is tested first, since a full collection meets the lower one too.
    if (allCoins) return finishStar + 2;
    if (mostCoins) return finishStar + 1;
    return finishStar;
}
