// Fixtures for the video tests: a scratch directory, animations with
// recognisable pictures, peer files made with the ffmpeg command-line tool,
// and a plain libav decoder to look at what a file really holds.
#ifndef ZIVO_TESTS_MEDIA_VIDEO_TEST_SUPPORT_H
#define ZIVO_TESTS_MEDIA_VIDEO_TEST_SUPPORT_H

#include "frames/imglist.h"
#include "media/video_encoder.h"

#include <cstdint>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace videotest {

// A scratch directory for one test.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("zivo_video") {}
};

struct ListDeleter {
    void operator()(ImgList* l) const { imglist_dispose(l); }
};
using List = std::unique_ptr<ImgList, ListDeleter>;

// Picture k: a checkerboard of 16-pixel squares in two colours of its own,
// shifted by k, so that neighbouring captures differ everywhere.
inline void paint(unsigned char* rgb, int w, int h, int k)
{
    const unsigned char a[3] = {static_cast<unsigned char>(40 + 53 * k % 200),
                                static_cast<unsigned char>(220 - 37 * k % 180),
                                static_cast<unsigned char>(90 + 71 * k % 150)};
    const unsigned char b[3] = {static_cast<unsigned char>(255 - a[0]),
                                static_cast<unsigned char>(255 - a[1]),
                                static_cast<unsigned char>(255 - a[2])};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char* c = ((x / 16 + y / 16 + k) % 2) ? a : b;
            unsigned char* p = rgb + 3 * (static_cast<size_t>(y) * w + x);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
}

// One capture per duration, capture i painted with picture i.
inline List make_list(int w, int h, const std::vector<int>& durations)
{
    List list(imglist_alloc(w, h));
    for (size_t i = 0; i < durations.size(); i++) {
        auto* frame = new zivo::Frame(w, h);
        paint(frame->GetData(), w, h, static_cast<int>(i));
        imglist_insert(list.get(), imgnode_alloc(frame, 3, durations[i]));
    }
    return list;
}

inline std::vector<int> durations_of(ImgList* list)
{
    std::vector<int> d;
    for (ImgNode* n = list->first; n != nullptr; n = n->next)
        d.push_back(n->duration);
    return d;
}

inline ImgNode* node_at(ImgList* list, int index)
{
    ImgNode* n = list->first;
    for (int i = 0; n != nullptr && i < index; i++)
        n = n->next;
    return n;
}

inline double mean_abs_diff(const unsigned char* a, const unsigned char* b, size_t bytes)
{
    double sum = 0;
    for (size_t i = 0; i < bytes; i++)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return bytes ? sum / static_cast<double>(bytes) : 0.0;
}

// Load mode 0 again for the tests after this one: only avi_read sets it.
inline void set_load_mode(int mode)
{
    List scratch(imglist_alloc(16, 16));
    VideoEncoder().avi_read(scratch.get(), "/nonexistent/zivo-set-mode.avi", mode);
}

inline int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool have_ffmpeg()
{
    static const bool found = run("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
    return found;
}

// Writes the list's pictures (each `duration` times) as raw RGB24 for the
// command-line tool.
inline bool write_raw(ImgList* list, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const size_t bytes = static_cast<size_t>(list->width) * list->height * 3;
    for (ImgNode* n = list->first; n != nullptr; n = n->next)
        for (int i = 0; i < n->duration; i++)
            std::fwrite(n->frame->GetData(), 1, bytes, f);
    return std::fclose(f) == 0;
}

// What a file really holds, decoded with libav directly.
struct Decoded {
    bool opened = false;
    std::string format;
    int width = 0, height = 0;
    AVRational rate{0, 1};                   // the stream's r_frame_rate
    std::vector<int> keys;                   // key mark per decoded picture
    std::vector<AVPictureType> types;        // picture type per decoded picture
    std::vector<std::vector<unsigned char>> rgb;  // RGB24 at the coded size, if asked
};

inline void take_frames(AVCodecContext* c, AVFrame* f, Decoded& out, bool keep, SwsContext*& sws)
{
    while (avcodec_receive_frame(c, f) == 0) {
        out.keys.push_back(f->key_frame);
        out.types.push_back(f->pict_type);
        if (keep) {
            sws = sws_getCachedContext(sws, f->width, f->height,
                                       static_cast<AVPixelFormat>(f->format), f->width,
                                       f->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr);
            std::vector<unsigned char> px(static_cast<size_t>(f->width) * f->height * 3);
            uint8_t* dst[4] = {px.data(), nullptr, nullptr, nullptr};
            int ls[4] = {f->width * 3, 0, 0, 0};
            sws_scale(sws, f->data, f->linesize, 0, f->height, dst, ls);
            out.rgb.push_back(std::move(px));
        }
        av_frame_unref(f);
    }
}

inline Decoded decode_file(const std::string& path, bool keep_pixels = false)
{
    Decoded out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return out;
    out.format = fmt->iformat->name;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return out;
    }
    out.opened = true;
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) {
        avformat_close_input(&fmt);
        return out;
    }
    const AVCodecParameters* par = fmt->streams[vs]->codecpar;
    out.rate = fmt->streams[vs]->r_frame_rate;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, par);
    avcodec_open2(c, codec, nullptr);
    out.width = c->width;
    out.height = c->height;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    SwsContext* sws = nullptr;
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == vs && avcodec_send_packet(c, pkt) >= 0)
            take_frames(c, f, out, keep_pixels, sws);
        av_packet_unref(pkt);
    }
    avcodec_send_packet(c, nullptr);
    take_frames(c, f, out, keep_pixels, sws);
    sws_freeContext(sws);
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&fmt);
    return out;
}

inline std::vector<int> key_positions(const Decoded& d)
{
    std::vector<int> k;
    for (size_t i = 0; i < d.keys.size(); i++)
        if (d.keys[i])
            k.push_back(static_cast<int>(i));
    return k;
}

}  // namespace videotest

#endif
