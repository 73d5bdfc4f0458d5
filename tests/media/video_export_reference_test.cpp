// The video export writes .avi, .mpg, .mp4 and .mov files byte for byte as
// it did before the global-header flag followed the muxer's request. The
// digests were taken from that earlier export of the same animation, with
// the same FFmpeg and one processor (the encoders' output depends on how
// many threads they use, which follows the processors they may run on).
// The .mp4 and .mov digests were taken again once every video packet
// carried its duration of one real frame: without it those muxers ended
// the stream where the last picture starts, and players dropped it.
// The .mp4 and .mov digests were taken again when the files began to say
// their matrix, range, primaries and transfer (in the H.264 stream's
// header, and in .mov also in a 'colr' box); their pictures, and the .avi
// and .mpg files, are the same.
#include "tests/media/video_test_support.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <fstream>
#include <iterator>

#include <sched.h>

using namespace videotest;

namespace {

std::string md5_of_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint8_t sum[16];
    av_md5_sum(sum, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    char hex[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(hex + 2 * i, 3, "%02x", sum[i]);
    return hex;
}

// Runs the calling thread (and the encoder threads it starts) on one
// processor until destroyed.
class OneProcessor {
public:
    OneProcessor()
    {
        ok_ = sched_getaffinity(0, sizeof old_, &old_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; ok_ && cpu < CPU_SETSIZE; cpu++)
            if (CPU_ISSET(cpu, &old_)) {
                CPU_SET(cpu, &one);
                ok_ = sched_setaffinity(0, sizeof one, &one) == 0;
                return;
            }
        ok_ = false;
    }
    ~OneProcessor()
    {
        if (ok_)
            sched_setaffinity(0, sizeof old_, &old_);
    }
    bool ok() const { return ok_; }

private:
    cpu_set_t old_;
    bool ok_ = false;
};

TEST(VideoExportReference, SameBytesAsBefore)
{
    // Debian 12's FFmpeg 5.1 (libavformat 59.27.100, libavcodec 59.37.100).
    if (avformat_version() != AV_VERSION_INT(59, 27, 100) ||
        avcodec_version() != AV_VERSION_INT(59, 37, 100))
        GTEST_SKIP() << "digests were taken with another FFmpeg";
    OneProcessor pinned;
    ASSERT_TRUE(pinned.ok());

    const struct {
        const char* name;
        const char* md5;
    } files[] = {
        {"take.avi", "129a35093874d4f9648b9a5d89acfa7f"},
        {"take.mpg", "ea28b9938071c92b8e227d675d327ea8"},
        {"take.mp4", "f6cc91d7e9c5f4a1d287dd38eaa089cd"},
        {"take.mov", "a1e7cbb24146df7da7119b6503474d42"},
    };
    TempDir dir;
    List list = make_list(720, 480, {3, 1, 5});
    for (const auto& f : files) {
        const std::string path = dir.file(f.name);
        ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0)) << f.name;
        EXPECT_EQ(md5_of_file(path), f.md5) << f.name;
    }
}

}  // namespace
