// The animation in memory rearranged like the take after a change, and the
// strip's thumbnails, made off the caller's thread.
#include "capture_app/animation_follows_take.h"
#include "capture_app/thumbnails.h"
#include "media/jpeg_file.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(AnimationFollowsTake, KeptMovedHeldAndBackFromDisk)
{
    testsupport::TempDir tmp;
    // Uniform pictures can be told apart by their first byte, which is how the loop further down
    // reads each node's grey.
    const int W = 16, H = 8;
    // Captures whose pictures are uniform grey levels 10, 20, 30.
    ImgList* list = imglist_alloc(W, H);
    std::vector<TakeShot> before;
    for (int k = 1; k <= 3; ++k) {
        auto* frame = new zivo::Frame(W, H);
        std::memset(frame->GetData(), 10 * k, size_t(W) * H * 3);
        // Each node goes in after the one before, so list and `before` stay in step: the k-th node
        // has grey 10 * k, duration 1, and stands for fk.jpg.
        imglist_insert(list, imgnode_alloc(frame, 3, 1));
        before.push_back({"f" + std::to_string(k) + ".jpg", 1});
    }
    // One that comes back from disk: grey 200.
    std::vector<unsigned char> grey(size_t(W) * H * 3, 200);
    // f9.jpg is on disk but not in `before`, so its picture can only come from the folder.
    ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(grey.data()), W, H,
                                tmp.file("f9.jpg").c_str(), 95));
    // Kept as a bare address to compare identity later; the list still owns the frame.
    const zivo::Frame* third = list->first->next->next->frame;
    // The new order drops f2, moves f3 to the front, uses it a second time and brings in f9. The
    // durations 2 + 1 + 1 + 4 give the 8 real frames expected below.
    list_follow_take(list, before, {{"f3.jpg", 2}, {"f1.jpg", 1}, {"f3.jpg", 1}, {"f9.jpg", 4}},
                     tmp.path());
    // Fatal on purpose: the checks below index greys[3] and follow three next pointers, which
    // needs four nodes.
    ASSERT_EQ(imglist_getTotalFrames(list), 4);
    EXPECT_EQ(imglist_getTotalRealFrames(list), 8);
    std::vector<int> greys, durations, fnums;
    for (ImgNode* n = list->first; n != nullptr; n = n->next) {
        greys.push_back(n->frame->GetData()[0]);
        durations.push_back(n->duration);
        fnums.push_back(n->fnum);
    }
    // JPEG is lossy, so the grey read back may be a little off 200. Once it is within 3 it is set
    // to exactly 200, so that the whole vector can be compared.
    EXPECT_NEAR(greys[3], 200, 3);
    greys[3] = 200;
    EXPECT_EQ(greys, (std::vector<int>{30, 10, 30, 200}));
    EXPECT_EQ(durations, (std::vector<int>{2, 1, 1, 4}));
    EXPECT_EQ(fnums, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->first->frame, third) << "a capture kept keeps its picture";
    EXPECT_NE(list->first->next->next->frame, third) << "a hold gets a copy";
    EXPECT_EQ(list->current, list->first);
    // 24 is the 8 real frames times the 3 given to imgnode_alloc, so the times were worked out
    // again for the new order.
    EXPECT_EQ(list->first->next->next->next->end_time, 24);
    imglist_dispose(list);
}

TEST(Thumbnails, SizeKeepsTheShapeAndScalingAverages)
{
    struct Case {
        int w, h, tw, th;
    };
    // The shape is fitted into 64 x 48. 1280x720 is bound by its width: 720 * 64 / 1280 = 36.
    // 480x640 is bound by its height: 480 * 48 / 640 = 36. For 3x1000 the width would be 0.144,
    // and it is held at 1.
    for (const Case& c : {Case{640, 480, 64, 48}, Case{1280, 720, 64, 36},
                          Case{480, 640, 36, 48}, Case{3, 1000, 1, 48}}) {
        int tw = 0, th = 0;
        thumbnail_size(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
    // Four pixels 0, 100 (top) and 200, 40 (bottom) into one: their mean.
    const unsigned char rgb[12] = {0, 0, 0, 100, 100, 100, 200, 200, 200, 40, 40, 40};
    unsigned char out[3];
    thumbnail_scale(rgb, 2, 2, 1, 1, out);
    // (0 + 100 + 200 + 40) / 4 = 85; picking any single pixel would give another value.
    EXPECT_EQ(out[0], 85);
}

TEST(Thumbnails, MadeOnceOffTheCallersThreadFromTheFiles)
{
    testsupport::TempDir tmp;
    const int W = 320, H = 240;
    std::vector<unsigned char> red(size_t(W) * H * 3, 0);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(red.data()), W, H,
                                tmp.file("red.jpg").c_str(), 95));
    Thumbnails thumbs;
    EXPECT_EQ(thumbs.get("red.jpg"), nullptr) << "nothing before a take";
    thumbs.set_take(tmp.path(), W, H);
    EXPECT_EQ(thumbs.get("red.jpg"), nullptr) << "made on the worker, not here";
    // The get above left the request that the worker fills; without this wait the next get could
    // still come back null.
    thumbs.wait_idle();
    std::shared_ptr<const Thumbnail> t = thumbs.get("red.jpg");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 48);
    EXPECT_GT(t->rgb[0], 240);
    EXPECT_LT(t->rgb[1], 20);
    // One thumbnail's pixels at 3 bytes each: 64 * 48 * 3 = 9216.
    EXPECT_EQ(thumbs.bytes(), 64u * 48u * 3u);
    EXPECT_EQ(thumbs.get("red.jpg"), t) << "made once";
    // A file that cannot be read is not asked for again until forgotten.
    std::string err = stderrOf([&] {
        thumbs.get("none.jpg");
        thumbs.wait_idle();
    });
    // Taken once the first failure is settled, so an unchanged count after another get and wait
    // shows that nothing new was made.
    const unsigned ready = thumbs.ready_count();
    EXPECT_EQ(thumbs.get("none.jpg"), nullptr);
    thumbs.wait_idle();
    EXPECT_EQ(thumbs.ready_count(), ready);
    ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(red.data()), W, H,
                                tmp.file("none.jpg").c_str(), 95));
    // The file is readable by now, but the failure is remembered by name and has to be cleared
    // before get asks for it again.
    thumbs.forget_failed("none.jpg");
    thumbs.get("none.jpg");
    thumbs.wait_idle();
    EXPECT_NE(thumbs.get("none.jpg"), nullptr);
}
