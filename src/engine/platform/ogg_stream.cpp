/*
 * Decodes an Ogg Vorbis file piece by piece into interleaved stereo floats. open() hands out a
 * stream only once its rate, channels and length are known; read_stereo() then pulls frames and
 * rewinds by itself when looping. Once `ended_` is set, further reads give 0 frames.
 */
#include "platform/ogg_stream.hpp"

#include "platform/files.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>

// Owns the decoder state. `open` is set only after ov_fopen succeeds, so ov_clear does not run on
// a file that failed to open.
struct OggStream::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

OggStream::OggStream(std::unique_ptr<File> f) : file_(std::move(f)) {
    vorbis_info* info = ov_info(&file_->vf, -1);
    rate_ = info ? static_cast<int>(info->rate) : 0;
    channels_ = info ? info->channels : 0;
    const ogg_int64_t total = ov_pcm_total(&file_->vf, -1);
    // ov_pcm_total is negative for a stream that cannot seek; stored as 0, it makes open() refuse
    // the file.
    frames_ = total > 0 ? static_cast<long long>(total) : 0;
}

OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::open(const std::string& path) {
    if (!Files::is_file(path)) return nullptr;
    auto f = std::make_unique<File>();
    if (ov_fopen(path.c_str(), &f->vf) != 0) return nullptr;
    f->open = true;
    std::unique_ptr<OggStream> s(new OggStream(std::move(f)));
    // A stream that cannot say how long it is, or has no sound, cannot be looped or faded.
    if (s->rate_ <= 0 || s->channels_ <= 0 || s->frames_ <= 0) return nullptr;
    return s;
}

// `out` must have room for 2 * `count` floats. Fewer than `count` frames come back only when the
// stream has ended. When 300 of 1024 wanted frames are left, a loop rewinds and fills the other
// 724 in the same call, so no gap is heard.
size_t OggStream::read_stereo(float* out, size_t count, bool loop) {
    size_t done = 0;
    int empty_reads = 0;
    while (done < count && !ended_) {
        float** pcm = nullptr;
        int section = 0;
        const int want = static_cast<int>(std::min<size_t>(count - done, 4096));
        const long got = ov_read_float(&file_->vf, &pcm, want, &section);
        if (got > 0) {
            empty_reads = 0;
            const float* l = pcm[0];
            // A mono file plays the same samples on both sides.
            const float* r = channels_ > 1 ? pcm[1] : pcm[0];
            for (long i = 0; i < got; ++i) {
                out[2 * (done + static_cast<size_t>(i))] = l[i];
                out[2 * (done + static_cast<size_t>(i)) + 1] = r[i];
            }
            done += static_cast<size_t>(got);
            continue;
        }
        // The end (0), or a damaged page (< 0): a loop starts again, anything else stops. A file
        // that keeps giving nothing after a rewind is not played forever.
        if (got < 0 && got != OV_HOLE) {
            ended_ = true;
            break;
        }
        // A hole is a gap in the data that decoding can get past, so the read is simply tried
        // again; 65 in a row end the stream.
        if (got == OV_HOLE) {
            if (++empty_reads > 64) ended_ = true;
            continue;
        }
        if (!loop || ++empty_reads > 1) {
            ended_ = true;
            break;
        }
        rewind();
    }
    return done;
}

void OggStream::rewind() {
    if (ov_pcm_seek(&file_->vf, 0) != 0) ended_ = true;
}
