// A video whose display matrix says it is shown turned (as phones write
// upright videos) comes in upright, as the command-line tool shows it.
#include "tests/media/video_test_support.h"

extern "C" {
#include <libavutil/display.h>
}

#include <fstream>
#include <iterator>

using namespace videotest;

namespace {

// Copies `in` to `out` with a display matrix turning it `degrees`
// clockwise, as a phone's camera writes it.
bool remux_turned(const std::string& in, const std::string& out, int degrees)
{
    // Starting from null lets libav allocate the context. When the open fails libav frees it
    // again, so the early return has nothing to release.
    AVFormatContext* src = nullptr;
    if (avformat_open_input(&src, in.c_str(), nullptr, nullptr) < 0)
        return false;
    // From here on a failure only clears ok. The later steps are then skipped and control still
    // reaches the shared cleanup at the end.
    bool ok = avformat_find_stream_info(src, nullptr) >= 0;
    AVFormatContext* dst = nullptr;
    ok = ok && avformat_alloc_output_context2(&dst, nullptr, nullptr, out.c_str()) >= 0;
    AVStream* st = ok ? avformat_new_stream(dst, nullptr) : nullptr;
    ok = st != nullptr && avcodec_parameters_copy(st->codecpar, src->streams[0]->codecpar) >= 0;
    if (ok) {
        // The source's tag belongs to its own container; zero lets the muxer choose one that fits
        // the output.
        st->codecpar->codec_tag = 0;
        st->time_base = src->streams[0]->time_base;
        // The stream owns this side data, a 3x3 matrix of 32-bit integers, so it is freed along
        // with dst.
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        ok = matrix != nullptr;
        if (ok)
            av_display_rotation_set(matrix, -degrees);  // the library counts anticlockwise
    }
    // The output must be open before the header is written. Writing the header may change
    // st->time_base, which is why the packets are rescaled below instead of relying on the value
    // copied above.
    ok = ok && avio_open(&dst->pb, out.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(dst, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(src, pkt) >= 0) {
        av_packet_rescale_ts(pkt, src->streams[0]->time_base, st->time_base);
        pkt->stream_index = 0;
        ok = av_interleaved_write_frame(dst, pkt) >= 0;
        av_packet_unref(pkt);
    }
    ok = ok && av_write_trailer(dst) >= 0;
    av_packet_free(&pkt);
    // dst is still null if its allocation was never reached. Freeing a format context does not
    // close its pb, so that goes first.
    if (dst != nullptr) {
        if (dst->pb != nullptr)
            avio_closep(&dst->pb);
        avformat_free_context(dst);
    }
    avformat_close_input(&src);
    return ok;
}

// Has the command-line tool decode the first picture to raw RGB24 and returns the bytes. A failed
// run gives an empty string, which the caller's size check catches.
std::string peer_rgb(const std::string& path, TempDir& dir)
{
    const std::string raw = dir.file("peer.rgb");
    if (run("ffmpeg -v error -y -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw +
            "'") != 0)
        return "";
    std::ifstream in(raw, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(VideoOrientation, ATurnedVideoComesInUpright)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg command-line tool";
    TempDir dir;
    // Stored lying down: 160x80, red with a blue corner at its top left.
    const std::string stored = dir.file("stored.mp4");
    // Zero qp and full chroma keep the colour edges sharp, and a single blue corner makes each of
    // the turns look different.
    ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i 'color=red:s=160x80:r=30:d=0.1,drawbox=x=0:y=0:"
                  "w=80:h=40:color=blue:t=fill' -c:v libx264 -qp 0 -pix_fmt yuv444p '" +
                  stored + "'"),
              0);
    for (int degrees : {90, 180, 270}) {
        SCOPED_TRACE(degrees);
        const std::string turned = dir.file("turned" + std::to_string(degrees) + ".mp4");
        ASSERT_TRUE(remux_turned(stored, turned, degrees));
        // A quarter turn swaps the sides, 160x80 to 80x160; a half turn keeps them.
        const int w = degrees == 180 ? 160 : 80, h = degrees == 180 ? 80 : 160;
        const std::string peer = peer_rgb(turned, dir);
        ASSERT_EQ(peer.size(), size_t(w) * h * 3) << "the peer did not turn it";
        List list(imglist_alloc(w, h));
        set_load_mode(0);
        ASSERT_TRUE(VideoEncoder().mpg_read(list.get(), turned.c_str()));
        ASSERT_NE(list->first, nullptr);
        // The small allowance covers rounding in colour conversion. A corner in the wrong place
        // would make half the pixels differ by about 170 on average, a mean near 85.
        EXPECT_LT(mean_abs_diff(list->first->frame->GetData(),
                                reinterpret_cast<const unsigned char*>(peer.data()), peer.size()),
                  4.0);
    }
}

}  // namespace
