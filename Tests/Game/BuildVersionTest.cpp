/*
 * Pins the build's switches, version and outgoing addresses to the values the game is meant to
 * ship with. The getters are static and need no setup, so the two tests are independent of each
 * other.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuildVersion.h"

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

TEST(BuildVersionTest, SwitchesAndVersion) {
    EXPECT_EQ(BuildVersion::getNetworkMode(), 0);
    EXPECT_TRUE(BuildVersion::isVexaAdsEnabled());
    EXPECT_TRUE(BuildVersion::isVexaAds2Enabled());
    EXPECT_TRUE(BuildVersion::isFacebookEnabled());
    EXPECT_TRUE(BuildVersion::isNetworkEnabled());
    EXPECT_TRUE(BuildVersion::isAdsEnabledAtAll());
    EXPECT_EQ(BuildVersion::getMoneyRatio(), 1);
    EXPECT_EQ(BuildVersion::getVersion(), RALLOX2_VERSION);
}

TEST(BuildVersionTest, AddressesAreOnesTheLinkOpenerAccepts) {
    EXPECT_EQ(BuildVersion::getStorePageUrl(), "market://details?id=" + BuildVersion::getPackageId());
    EXPECT_TRUE(startsWith(BuildVersion::getLicenceUrl(), "https://"));
    EXPECT_TRUE(startsWith(BuildVersion::getPrivacyPolicyUrl(), "https://"));
    EXPECT_NE(BuildVersion::getLicenceUrl(), BuildVersion::getPrivacyPolicyUrl());
    const std::string mail = BuildVersion::getSupportEmail();
    EXPECT_NE(mail.find('@'), std::string::npos);
    // In a mailto link a question mark starts the header fields and an ampersand separates them,
    // so either one in the address would cut it short.
    EXPECT_EQ(mail.find_first_of(" ?&\r\n"), std::string::npos);
    EXPECT_NE(BuildVersion::getSupportEmailSubject().find(RALLOX2_VERSION), std::string::npos);
}

}  // namespace
