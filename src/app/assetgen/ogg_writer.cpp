/*
 * Turns two float channels into a complete Ogg Vorbis stream in memory, and on request puts it on
 * disk. Samples go into the Vorbis analysis state in chunks, come back as blocks, become packets
 * through the bitrate manager and are gathered into pages, whose bytes are appended to one vector.
 * An empty vector is how encoding reports failure, so saving checks for it before opening the
 * file, and a failed encode leaves an existing file as it was.
 */
#include "assetgen/ogg_writer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace {
// The page only points into the stream state's buffers, which a later libogg call may reuse, so
// both pieces are copied at once.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<uint8_t> OggWriter::encode(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                       float quality, uint32_t serial) {
    std::vector<uint8_t> out;
    if (left.size() != right.size() || left.empty() || rate <= 0) return out;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "gloamwright make-assets");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The headers get pages of their own, so that audio starts on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    const size_t chunk = 4096;
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // 10000 samples go in as 4096, 4096 and 1808; the following round finds n at 0 and tells
        // the encoder that the input is over.
        const size_t n = std::min(chunk, left.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = std::clamp(left[at + i], -1.f, 1.f);
                buf[1][i] = std::clamp(right[at + i], -1.f, 1.f);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // A chunk may complete no block or several, so this drains what is ready before more
        // samples go in. The last page carries the end-of-stream flag, and that flag is what ends
        // the outer loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    // The block and analysis states refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool OggWriter::save(const std::vector<float>& left, const std::vector<float>& right, int rate, float quality,
                     uint32_t serial, const std::string& path) {
    const std::vector<uint8_t> bytes = encode(left, right, rate, quality, serial);
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}
