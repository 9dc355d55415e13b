#pragma once
// The first screen: a logo shown for one frame, then a callback that builds the first real
// screen (loading every shared resource on the way) replaces it.
#include <functional>

#include "VexaScreenBase.h"

class LoadingScreen : public VexaScreenBase {
public:
    // Returns a new screen that has not been initialised yet.
    using Callback = std::function<VexaScreenBase*()>;

    explicit LoadingScreen(Callback callback);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;

private:
    Callback callback;
    bool firstFrameShown = false;
};
