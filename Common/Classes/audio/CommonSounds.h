#pragma once
// Everything a caller of the audio module needs: the sound rows, the game's SoundEnum and Audio.
#include "Audio.h"
#include "Sound.h"
#include "SoundEnum.h"
