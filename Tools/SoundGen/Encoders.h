// Ogg Vorbis and MP3 writers. Both produce the same bytes for the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Effects.h"

namespace soundgen {

using Bytes = std::vector<unsigned char>;

// Mono Ogg Vorbis at the given VBR quality (0..1). The stream serial is fixed by the caller
// because the library would otherwise pick any. Empty on failure.
Bytes encodeVorbis(const Buffer& mono, int sampleRate, float quality, int serial, const std::string& title);

// Joint-stereo CBR MP3 with an Info frame carrying the encoder delay and padding, so a gapless
// decoder returns exactly the input samples (the track loops without a gap). Empty on failure.
Bytes encodeMp3(const Stereo& audio, int sampleRate, int kbps);

// Writes through a temporary file and renames, so a failed run never leaves a half file.
bool writeFileAtomically(const std::string& path, const Bytes& bytes);

}  // namespace soundgen
