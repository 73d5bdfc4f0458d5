// The take's pictures and the animation kept alike: captures written at
// once, a take loaded back with its durations, captures taken back, and a
// picture that cannot be written leaving the animation too.
#include "capture_app/take_pictures.h"
#include "capture_app/animation_follows_take.h"
#include "take/take_changes.h"
#include "media/jpeg_file.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kW = 64, kH = 48;

struct Rgb {
    int r, g, b;
};

zivo::Frame* solid(Rgb c)
{
    auto* f = new zivo::Frame(kW, kH);
    for (int i = 0; i < kW * kH; ++i) {
        f->GetData()[i * 3] = static_cast<unsigned char>(c.r);
        f->GetData()[i * 3 + 1] = static_cast<unsigned char>(c.g);
        f->GetData()[i * 3 + 2] = static_cast<unsigned char>(c.b);
    }
    return f;
}

bool looks_like(const zivo::Frame* f, Rgb c)
{
    const unsigned char* p = f->GetData() + (size_t(kH / 2) * kW + kW / 2) * 3;
    return std::abs(p[0] - c.r) < 8 && std::abs(p[1] - c.g) < 8 && std::abs(p[2] - c.b) < 8;
}

struct ListFree {
    void operator()(ImgList* l) const { imglist_dispose(l); }
};
using List = std::unique_ptr<ImgList, ListFree>;

void add(ImgList* list, Rgb c, int duration)
{
    imglist_go_to_end(list);
    imglist_insert(list, imgnode_alloc(solid(c), 3, duration));
}

std::vector<int> durations(ImgList* list)
{
    std::vector<int> d;
    for (ImgNode* n = list->first; n != nullptr; n = n->next)
        d.push_back(n->duration);
    return d;
}

const Rgb kRed{230, 20, 20}, kGreen{20, 230, 20}, kBlue{20, 20, 230};

// A new take in a scratch folder, and an empty animation.
class TakePicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(take_open(take, dir)); }

    testsupport::TempDir tmp;
    const std::string dir = tmp.file("take");
    Take take;
    List list{imglist_alloc(kW, kH)};
};

TEST_F(TakePicturesTest, CapturesAreWrittenAtOnceAndComeBackWithTheirDurations)
{
    add(list.get(), kRed, 1);
    add(list.get(), kGreen, 2);
    ASSERT_TRUE(save_new_captures(take, list.get()));
    add(list.get(), kBlue, 3);  // the filter's, say: saved by the next call
    ASSERT_TRUE(save_new_captures(take, list.get()));
    ASSERT_TRUE(save_new_captures(take, list.get())) << "nothing new: nothing written";
    EXPECT_EQ(take.shots.size(), 3u);
    for (const char* name : {"take_00001.jpg", "take_00002.jpg", "take_00003.jpg"})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << name;
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << "no temporary file left";

    // Started again on the folder: the same captures and durations.
    Take again;
    ASSERT_TRUE(take_open(again, dir));
    List loaded(imglist_alloc(kW, kH));
    load_take(loaded.get(), again);
    EXPECT_EQ(durations(loaded.get()), (std::vector<int>{1, 2, 3}));
    const Rgb colours[] = {kRed, kGreen, kBlue};
    int i = 0;
    for (ImgNode* n = loaded->first; n != nullptr; n = n->next, ++i)
        EXPECT_TRUE(looks_like(n->frame, colours[i])) << i;

    // Taken back: out of the take and the list, the file kept in removed/.
    const std::vector<TakeShot> before = again.shots;
    std::string why;
    ASSERT_TRUE(take_apply(again, take_edit_back(again), why)) << why;
    list_follow_take(loaded.get(), before, again.shots, dir);
    EXPECT_EQ(durations(loaded.get()), (std::vector<int>{1, 2}));
    EXPECT_TRUE(fs::is_regular_file(dir + "/removed/take_00003.jpg"));
    EXPECT_FALSE(fs::exists(dir + "/take_00003.jpg"));
    add(loaded.get(), kBlue, 4);
    ASSERT_TRUE(save_new_captures(again, loaded.get()));
    EXPECT_EQ(again.shots.back().file, "take_00004.jpg") << "a number never used before";
}

TEST_F(TakePicturesTest, UnreadablePictureComesInBlack)
{
    add(list.get(), kRed, 2);
    ASSERT_TRUE(save_new_captures(take, list.get()));
    fs::resize_file(dir + "/take_00001.jpg", 0);

    List loaded(imglist_alloc(kW, kH));
    const std::string err = stderrOf([&] { load_take(loaded.get(), take); });
    EXPECT_NE(err.find("take_00001.jpg cannot be read"), std::string::npos) << err;
    ASSERT_EQ(durations(loaded.get()), std::vector<int>{2}) << "still one capture, as listed";
    EXPECT_TRUE(looks_like(loaded->first->frame, Rgb{0, 0, 0}));
}

TEST_F(TakePicturesTest, CaptureThatCannotBeWrittenLeavesTheAnimation)
{
    add(list.get(), kRed, 1);
    ASSERT_TRUE(save_new_captures(take, list.get()));
    // The folder is gone (an unplugged disk, say): nothing can be written.
    fs::remove_all(dir);
    add(list.get(), kGreen, 2);
    add(list.get(), kBlue, 3);
    const std::string err = stderrOf([&] { EXPECT_FALSE(save_new_captures(take, list.get())); });
    EXPECT_NE(err.find("Cannot write " + dir + "/.take_00002.jpg."), std::string::npos) << err;
    EXPECT_EQ(durations(list.get()), std::vector<int>{1}) << "memory holds what the disk holds";
    EXPECT_EQ(take.shots.size(), 1u);
    EXPECT_EQ(list->current, list->first);

    EXPECT_TRUE(write_take_picture(*list->first->frame, tmp.file("alone.jpg")));
    const auto size = fs::file_size(tmp.file("alone.jpg"));
    const std::unique_ptr<zivo::Frame> blue(solid(kBlue));
    stderrOf([&] { EXPECT_FALSE(write_take_picture(*blue, tmp.file("alone.jpg"))); });
    EXPECT_EQ(fs::file_size(tmp.file("alone.jpg")), size) << "never written over";
    List check(imglist_alloc(kW, kH));
    std::string path = tmp.file("alone.jpg");
    insert_frame_from_jpgfile(check.get(), &path[0]);
    ASSERT_NE(check->first, nullptr);
    EXPECT_TRUE(looks_like(check->first->frame, kRed));
}

TEST_F(TakePicturesTest, OneProgramAtATimeHoldsATake)
{
    ASSERT_TRUE(take_lock(dir));
    const std::string err = stderrOf([&] { EXPECT_FALSE(take_lock(dir)); });
    EXPECT_NE(err.find("is open in another program"), std::string::npos) << err;
}

}  // namespace

// A camera larger than the animation: the list holds its pictures scaled
// down, the take's files keep them at the camera's size, and a take of such
// files comes back whole at the list's size.
TEST_F(TakePicturesTest, LargerTakePicturesKeepTheCamerasSize)
{
    const int cw = kW * 2, ch = kH * 2;
    take.picture_width = cw;
    take.picture_height = ch;
    // The camera's picture: left half red, right half blue.
    zivo::Frame full(cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const Rgb c = x < cw / 2 ? kRed : kBlue;
            unsigned char* p = full.GetData() + (size_t(y) * cw + x) * 3;
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
        }
    add(list.get(), kGreen, 1);
    ASSERT_TRUE(save_new_captures(take, list.get(), -1, &full));
    add(list.get(), kGreen, 2);  // none given (a filter's capture): scaled up
    ASSERT_TRUE(save_new_captures(take, list.get()));

    int w = 0, h = 0;
    for (const char* name : {"take_00001.jpg", "take_00002.jpg"}) {
        ASSERT_TRUE(read_JPEG_size((dir + "/" + name).c_str(), w, h)) << name;
        EXPECT_EQ(w, cw) << name;
        EXPECT_EQ(h, ch) << name;
    }
    // The full picture, not the list's.
    ASSERT_TRUE(write_take_picture(full, tmp.file("expected.jpg")));
    EXPECT_EQ(slurp(dir + "/take_00001.jpg"), slurp(tmp.file("expected.jpg")));

    List loaded(imglist_alloc(kW, kH));
    load_take(loaded.get(), take);
    ASSERT_EQ(durations(loaded.get()), (std::vector<int>{1, 2}));
    const unsigned char* p = loaded->first->frame->GetData() + (size_t(kH / 2) * kW + 4) * 3;
    EXPECT_GT(p[0], 180) << "left edge red: the whole picture, not its centre";
    p += size_t(kW - 9) * 3;
    EXPECT_GT(p[2], 180) << "right edge blue";
    EXPECT_TRUE(looks_like(loaded->first->next->frame, kGreen));
}
