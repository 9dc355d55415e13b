#pragma once
// Turns encoded sound files (Ogg Vorbis, MP3) into interleaved signed 16-bit samples, either
// all at once for effects or piece by piece for streamed music. Bad bytes give a failed open or
// an early end, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioDecoder {
public:
    virtual ~AudioDecoder();

    // Opens encoded bytes; the format is told by the content ("OggS" is Vorbis, anything else is
    // tried as MP3). Only mono and stereo are accepted. Null (and one log line naming 'name')
    // when the bytes cannot be decoded.
    static std::unique_ptr<AudioDecoder> open(std::vector<uint8_t> bytes, const std::string& name);

    int channels() const { return mChannels; }
    int sampleRate() const { return mSampleRate; }

    // Reads up to maxFrames frames (one sample per channel each) into out; returns the frames
    // read, 0 at the end of the data or after a decoding fault.
    virtual size_t read(int16_t* out, size_t maxFrames) = 0;
    // Goes back to the first sample; false when that is not possible.
    virtual bool rewind() = 0;

protected:
    int mChannels = 0;
    int mSampleRate = 0;
};

// A whole decoded sound.
struct PcmSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decodes all of the bytes; false when they cannot be decoded or hold no samples.
bool decodeWholeSound(std::vector<uint8_t> bytes, const std::string& name, PcmSound& out);

}  // namespace engine
