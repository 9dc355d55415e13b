#pragma once
// One request to play a sound: what, how loud, how high, when and whether it loops.
class Sound;

struct SoundWithVolume {
    Sound* sound = nullptr;  // a row of the sound table, not owned
    float gain = 1.0f;
    float pitch = 1.0f;
    float delay = 0.0f;  // seconds still to wait
    bool loop = false;
};
