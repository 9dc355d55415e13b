#pragma once
// Links, the screen's keep-awake state and the frame rate, asked of the common Java class with
// one-shot calls. A missing method is reported and the call skipped.
#include <string>

class URLHelper {
public:
    // Opens a link in the browser or the store.
    static void openURL(const std::string& url);
    // Opens a social-network page by its id, or the fallback web link where there is no app for it.
    static void openURL_Fb(const std::string& pageId, const std::string& fallbackUrl);
    static void setKeepScreenOn(bool on);
    static void setTargetFPS(int framesPerSecond);
};
