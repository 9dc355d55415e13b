#pragma once
// Advertising through the Java class com/vexaworks/common/AdModule.
#include "AdInterface.h"

class AdInterfaceAndroid : public AdInterface {
public:
    static constexpr const char* JAVA_CLASS = "com/vexaworks/common/AdModule";

    AdInterfaceAndroid();

protected:
    void showFullScreenAdImpl(bool flag) override;
    void cancelFullScreenAdImpl() override;
    void showBannerAdImpl(int y, int placement, int z) override;
    void hideBannerAdImpl() override;
    int getBannerSizeTypeImpl() override;
    std::string getCountryCodeImpl() override;
    bool isRewardedAdAvailableImpl() override;
    void playRewardedAdImpl() override;

private:
    // A static void method without arguments; skipped when it cannot be found.
    void callVoid(const char* name);
};
