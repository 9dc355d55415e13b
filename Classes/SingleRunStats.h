#pragma once
// The scoreboard of one run: counters, health and progress, and the star rating they earn.
#include "HowPlayerDied.h"

struct SingleRunStatsVariables;

class SingleRunStats {
public:
    SingleRunStats();
    ~SingleRunStats();
    SingleRunStats(const SingleRunStats&) = delete;
    SingleRunStats& operator=(const SingleRunStats&) = delete;

    float getDistanceAchieved() const;
    void setDistanceAchieved(float distance);
    int getCoinsCollected() const;
    void modifyCoinsCollected(int delta);
    bool isGameOver() const;
    // Set once when the run ends; never cleared.
    void setGameOverToTrue();
    float getAirTimeAchieved() const;
    void increaseAirTime(float seconds);
    int getBoxesBroken() const;
    void increaseBoxesBroken();
    int getCarsBroken() const;
    void increaseCarsBroken();
    // Health, 1 intact to 0 destroyed. Writes after the end are ignored, so the bars keep the
    // values the run ended with.
    float getCarDamage() const;
    void setCarDamage(float health);
    float getTireDamage() const;
    void setTireDamage(float health);
    float getCurrentLocation() const;
    void setCurrentLocation(float progress);
    int getFlipsDone() const;
    void increaseFlips();
    int getFlipBonus() const;
    void increaseFlipBonus(int amount);
    HowPlayerDied getHowPlayerDied() const;
    void setHowPlayerDied(HowPlayerDied how);
    int getAirCoinsAchieved() const;
    void modifyAirCoins(int delta);
    float getRunningTime() const;
    void setRunningTime(float seconds);
    int getPossibleCollectableCoins() const;
    void setPossibleCollectableCoins(int coins);
    float getThreeStarTime() const;
    void setThreeStarTime(float seconds);
    float getTwoStarTime() const;
    float getOneStarTime() const;

    // Coin fraction a coin star needs: 0.6 for 2 stars, 1.0 for 3, 0 for anything else.
    static float getStarsPercentage(int stars);
    // 0 to 3: one for finishing, one or two more for the coins.
    int getStars() const;

private:
    SingleRunStatsVariables* mVariables;
};
