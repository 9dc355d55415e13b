#pragma once
// The kinds of advertisement the Java side reports on, by the numbers it sends.
enum AdType : int {
    AD_TYPE_BANNER = 0,
    AD_TYPE_FULL_SCREEN = 1,
    AD_TYPE_REWARDED_VIDEO = 2,
};
