#pragma once
// The queues and pacing state of the AudioManager.
#include <vector>

#include "SoundWithVolume.h"

struct AudioManagerVariables {
    AudioManagerVariables() {
        delayed.reserve(10);
        normalQueue.reserve(10);
        priorityQueue.reserve(10);
    }

    bool soundsPreloaded = false;
    std::vector<SoundWithVolume> delayed;        // waiting for their delay
    std::vector<SoundWithVolume> normalQueue;    // priority below 100
    std::vector<SoundWithVolume> priorityQueue;  // priority 100 or more
    float timeSinceLastSound = 0.0f;             // since an effect last started from a queue
};
