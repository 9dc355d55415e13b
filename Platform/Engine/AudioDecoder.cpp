/*
 * Decodes a sound held in memory through vorbisfile or mpg123 and hands out interleaved 16-bit
 * frames. The first four bytes choose the decoder. Each decoder owns its bytes in a MemoryReader
 * and gives the library that reader's address, so a decoder must stay where it was built while it
 * is open. open() has to succeed before read() or rewind(), because it sets the channel count that
 * read() divides by. A decoding fault sets mFailed, and read() then answers 0 until rewind()
 * clears it. decodeWholeSound() drives the same path in a loop until read() gives 0.
 */
#include "AudioDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "Log.h"

namespace engine {
namespace {

// The decoders read from memory, so assets need not be plain files.
struct MemoryReader {
    std::vector<uint8_t> bytes;
    // Never beyond bytes.size(): read() clamps its step and seek() refuses such targets, so the
    // subtraction in read() cannot wrap around.
    size_t pos = 0;

    size_t read(void* out, size_t n) {
        size_t left = bytes.size() - pos;
        if (n > left) n = left;
        // The copy is skipped for zero bytes because data() of an empty vector may be null, which
        // memcpy does not allow.
        if (n) std::memcpy(out, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    // Returns the new position, or -1 when it would leave the data.
    long long seek(long long offset, int whence) {
        long long base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<long long>(pos)
                                              : static_cast<long long>(bytes.size());
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
        long long to = base + offset;
        // With 100 bytes, SEEK_END and -128 gives -28 and is refused with pos untouched. SEEK_END
        // and 0 gives 100, which is allowed; the next read() then returns 0.
        if (to < 0 || to > static_cast<long long>(bytes.size())) return -1;
        pos = static_cast<size_t>(to);
        return to;
    }
};

bool isOgg(const std::vector<uint8_t>& b) {
    return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
}

class VorbisDecoder : public AudioDecoder {
public:
    ~VorbisDecoder() override {
        // A failed ov_open_callbacks() leaves nothing to clear, so only an opened file is cleared.
        if (mOpen) ov_clear(&mFile);
    }

    bool open(std::vector<uint8_t> bytes, const std::string& name) {
        mReader.bytes = std::move(bytes);
        ov_callbacks cb;
        cb.read_func = [](void* ptr, size_t size, size_t n, void* src) -> size_t {
            if (size == 0) return 0;
            // The callback works like fread: it answers in items of the given size, not in bytes.
            return static_cast<MemoryReader*>(src)->read(ptr, size * n) / size;
        };
        cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
            return static_cast<MemoryReader*>(src)->seek(offset, whence) < 0 ? -1 : 0;
        };
        // No close callback, since the bytes belong to mReader and go away with the decoder.
        cb.close_func = nullptr;
        cb.tell_func = [](void* src) -> long { return static_cast<long>(static_cast<MemoryReader*>(src)->pos); };
        int err = ov_open_callbacks(&mReader, &mFile, nullptr, 0, cb);
        if (err != 0) {
            ENGINE_LOG_ERROR("%s: not a readable Ogg Vorbis file (error %d)", name.c_str(), err);
            return false;
        }
        // Set before the channel check, so that a file rejected below is still cleared by the
        // destructor.
        mOpen = true;
        vorbis_info* info = ov_info(&mFile, -1);
        if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0) {
            ENGINE_LOG_ERROR("%s: only mono and stereo sounds can be played", name.c_str());
            return false;
        }
        mChannels = info->channels;
        mSampleRate = static_cast<int>(info->rate);
        return true;
    }

    size_t read(int16_t* out, size_t maxFrames) override {
        if (mFailed) return 0;
        size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(mChannels);
        char* dst = reinterpret_cast<char*>(out);
        size_t want = maxFrames * frameBytes;
        size_t got = 0;
        // A few holes in a row are tolerated; a stream of nothing but faults ends the sound.
        int faults = 0;
        while (got < want) {
            int section = 0;
            // ov_read() may give less than was asked for, hence the loop. The arguments ask for
            // little-endian, two-byte, signed samples, and each request is capped at 1 MiB so that
            // the size fits an int.
            long n =
                ov_read(&mFile, dst + got, static_cast<int>(std::min<size_t>(want - got, 1 << 20)), 0, 2, 1, &section);
            if (n == 0) break;
            if (n < 0) {
                // The count starts anew with each read() call: seven holes are skipped, and the
                // eighth, or any other error, ends the sound.
                if (n == OV_HOLE && ++faults < 8) continue;
                mFailed = true;
                break;
            }
            // A chained stream that changes its layout cannot go on into the same buffer.
            vorbis_info* info = ov_info(&mFile, section);
            // The bytes of the new layout are already in the buffer, but got has not moved, so the
            // caller is never told of them.
            if (!info || info->channels != mChannels || info->rate != mSampleRate) {
                mFailed = true;
                break;
            }
            got += static_cast<size_t>(n);
        }
        return got / frameBytes;
    }

    bool rewind() override {
        // Cleared first, so that a sound that ended in a fault can be played again from its start.
        mFailed = false;
        return ov_pcm_seek(&mFile, 0) == 0;
    }

private:
    MemoryReader mReader;
    OggVorbis_File mFile{};
    bool mOpen = false;
    bool mFailed = false;
};

class Mp3Decoder : public AudioDecoder {
public:
    ~Mp3Decoder() override {
        if (mHandle) {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    bool open(std::vector<uint8_t> bytes, const std::string& name) {
        static std::once_flag once;
        // The library has to be set up before the first mpg123_new(); call_once keeps that to one
        // run even if decoders are opened on several threads.
        std::call_once(once, [] { mpg123_init(); });
        mReader.bytes = std::move(bytes);
        int err = MPG123_OK;
        mHandle = mpg123_new(nullptr, &err);
        if (!mHandle) {
            ENGINE_LOG_ERROR("%s: the MP3 decoder cannot start (%s)", name.c_str(), mpg123_plain_strerror(err));
            return false;
        }
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Always 16-bit output at the stream's own rate and channel count.
        mpg123_format_none(mHandle);
        // Each rate the library lists is allowed in mono and stereo, but with a single encoding,
        // so read() can treat the output as int16_t.
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The callbacks have to be in place before mpg123_open_handle(), which starts reading
        // through them. A refused seek is passed on as -1, and the null cleanup leaves mReader to
        // the decoder.
        mpg123_replace_reader_handle(
            mHandle,
            [](void* src, void* out, size_t n) -> ssize_t {
                return static_cast<ssize_t>(static_cast<MemoryReader*>(src)->read(out, n));
            },
            [](void* src, off_t offset, int whence) -> off_t {
                return static_cast<off_t>(static_cast<MemoryReader*>(src)->seek(offset, whence));
            },
            nullptr);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_open_handle(mHandle, &mReader) != MPG123_OK ||
            mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK) {
            ENGINE_LOG_ERROR("%s: not a readable MP3 file (%s)", name.c_str(), mpg123_strerror(mHandle));
            return false;
        }
        if ((channels != 1 && channels != 2) || rate <= 0 || encoding != MPG123_ENC_SIGNED_16) {
            ENGINE_LOG_ERROR("%s: only mono and stereo sounds can be played", name.c_str());
            return false;
        }
        mChannels = channels;
        mSampleRate = static_cast<int>(rate);
        return true;
    }

    size_t read(int16_t* out, size_t maxFrames) override {
        if (mFailed) return 0;
        size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(mChannels);
        unsigned char* dst = reinterpret_cast<unsigned char*>(out);
        size_t want = maxFrames * frameBytes;
        size_t got = 0;
        // Counts the empty OK answers of this call. The 65th ends the call without setting
        // mFailed, so a later call may try again.
        int idle = 0;
        while (got < want) {
            size_t done = 0;
            int r = mpg123_read(mHandle, dst + got, want - got, &done);
            // Added before the result is looked at, because a call that reports the end or a new
            // format can still have delivered bytes.
            got += done;
            if (r == MPG123_DONE) break;
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(mHandle, &rate, &channels, &encoding);
                // A report of the same layout is no fault and reading goes on; another layout
                // could not share the buffer with the frames before it.
                if (channels != mChannels || rate != mSampleRate) {
                    mFailed = true;
                    break;
                }
                continue;
            }
            if (r != MPG123_OK) {
                mFailed = true;
                break;
            }
            // Guards against a decoder that keeps answering OK with nothing.
            if (done == 0 && ++idle > 64) break;
        }
        // Whole frames only; a torn frame at a fault is dropped.
        return got / frameBytes;
    }

    bool rewind() override {
        mFailed = false;
        return mpg123_seek(mHandle, 0, SEEK_SET) >= 0;
    }

private:
    MemoryReader mReader;
    mpg123_handle* mHandle = nullptr;
    bool mFailed = false;
};

}  // namespace

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::vector<uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) {
        ENGINE_LOG_ERROR("%s: empty sound file", name.c_str());
        return nullptr;
    }
    // The format has to be told before the bytes are moved into a decoder, as the vector is given
    // away by then.
    if (isOgg(bytes)) {
        auto d = std::make_unique<VorbisDecoder>();
        // On failure the unique_ptr destroys the decoder, and its destructor frees whatever the
        // library had set up so far.
        if (!d->open(std::move(bytes), name)) return nullptr;
        return d;
    }
    auto d = std::make_unique<Mp3Decoder>();
    if (!d->open(std::move(bytes), name)) return nullptr;
    return d;
}

bool decodeWholeSound(std::vector<uint8_t> bytes, const std::string& name, PcmSound& out) {
    // Emptied first, so a failed call never leaves the samples of an earlier sound behind.
    out = PcmSound();
    std::unique_ptr<AudioDecoder> d = AudioDecoder::open(std::move(bytes), name);
    if (!d) return false;
    out.channels = d->channels();
    out.sampleRate = d->sampleRate();
    const size_t chunk = 16384;
    std::vector<int16_t> buf(chunk * static_cast<size_t>(out.channels));
    for (;;) {
        size_t n = d->read(buf.data(), chunk);
        // A fault part-way also ends in 0, so the samples decoded before it are kept and count as
        // success.
        if (n == 0) break;
        // n counts frames, not samples: 100 stereo frames append 200 values.
        out.samples.insert(out.samples.end(), buf.begin(), buf.begin() + static_cast<long>(n * out.channels));
    }
    if (out.samples.empty()) {
        ENGINE_LOG_ERROR("%s: no samples in the sound file", name.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
