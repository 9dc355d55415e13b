/*
 * Encodes float samples to Ogg Vorbis or MP3 in memory and writes finished bytes to disk. Both
 * encoders set up their library, feed it the samples in chunks, flush what it still holds and
 * release it. They collect the whole result before returning and signal failure with empty bytes.
 * The file writer accepts empty bytes like any others, so a caller has to test for that result
 * first.
 */
#include "Encoders.h"

#include <lame/lame.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace soundgen {

namespace {

// The page only points into memory owned by the stream, so its bytes are copied before the next
// page is requested.
void appendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Feeds finished blocks through the bitrate manager into pages.
void drainVorbis(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, Bytes& out) {
    ogg_packet packet;
    ogg_page page;
    // blockout returns 1 as long as enough samples are waiting for another block; the remainder
    // stays in dsp for the next call.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // No packet is passed because packets come from the bitrate manager below, and pageout
        // releases only pages that are full enough.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
        }
    }
}

}  // namespace

Bytes encodeVorbis(const Buffer& mono, int sampleRate, float quality, int serial, const std::string& title) {
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        // Nothing but info has been set up at this point, so it is all there is to clear.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // A Vorbis stream needs its identification, comment and setup headers in this order, ahead of
    // the audio packets.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Audio starts on a fresh page, as decoders expect.
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    const size_t chunk = 4096;
    for (size_t pos = 0; pos < mono.size(); pos += chunk) {
        // The last chunk may be shorter: 10000 samples go in as 4096, 4096 and 1808.
        size_t n = std::min(chunk, mono.size() - pos);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::copy(mono.begin() + pos, mono.begin() + pos + n, buffer[0]);
        // The library lends a buffer for n samples and learns here how many were filled, so the
        // copy must be done first.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drainVorbis(dsp, block, stream, out);
    }
    // Zero samples marks the end of the stream, which releases the last blocks in the drain that
    // follows.
    vorbis_analysis_wrote(&dsp, 0);
    drainVorbis(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // Released in reverse order of setup, because the block refers to dsp and dsp to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The length is taken from the left channel, so the right one must be at least as long.
Bytes encodeMp3(const Stereo& audio, int sampleRate, int kbps) {
    Bytes out;
    lame_t lame = lame_init();
    if (!lame) return out;
    lame_set_in_samplerate(lame, sampleRate);
    // Without this LAME may choose a lower output rate for a low bitrate and resample.
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    // An automatic ID3v2 tag would sit at the front, where the Info frame has to be written later.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }

    const int chunk = 8192;
    // LAME's documented worst case is 1.25 times the samples plus 7200 bytes: 17440 for a chunk of
    // 8192.
    Bytes frame(static_cast<size_t>(chunk + chunk / 4 + 7200));
    size_t total = audio.size();
    bool ok = true;
    for (size_t pos = 0; pos < total && ok; pos += chunk) {
        int n = static_cast<int>(std::min<size_t>(chunk, total - pos));
        int written = lame_encode_buffer_ieee_float(lame, audio.left.data() + pos, audio.right.data() + pos, n,
                                                    frame.data(), static_cast<int>(frame.size()));
        // Zero is normal, as LAME holds samples back until it has a frame; only negative values
        // are errors.
        ok = written >= 0;
        if (ok) out.insert(out.end(), frame.begin(), frame.begin() + written);
    }
    if (ok) {
        int written = lame_encode_flush(lame, frame.data(), static_cast<int>(frame.size()));
        ok = written >= 0;
        if (ok) out.insert(out.end(), frame.begin(), frame.begin() + written);
    }
    if (ok) {
        // The encoder left an empty first frame for the Info tag; fill it in now the totals are known.
        Bytes tag(8192);
        // The return value is the size needed, which can exceed the buffer, so it is checked
        // before copying over the first frame.
        size_t n = lame_get_lametag_frame(lame, tag.data(), tag.size());
        ok = n > 0 && n <= tag.size() && n <= out.size();
        if (ok) std::copy(tag.begin(), tag.begin() + n, out.begin());
    }
    lame_close(lame);
    if (!ok) out.clear();
    return out;
}

bool writeFileAtomically(const std::string& path, const Bytes& bytes) {
    // The temporary file lies beside the target, so the rename stays within one directory.
    std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    std::error_code ec;
    // The stream's scope has ended, so the file is closed before it is moved; Windows would
    // otherwise refuse. The error code keeps a failure from throwing.
    std::filesystem::rename(temp, path, ec);
    if (!ec) return true;
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
}

}  // namespace soundgen
