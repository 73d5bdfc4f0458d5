// The example scripts shipped with the sources, run on frames.
#include "plugins/image_library.h"
#include "tests/plugins/plugin_fixture.h"

#include <vector>

namespace {

// Runs the shipped example scripts through the same calls the program uses, plugin_select followed
// by the camfilter or procfilter functions, on generated frames. Selecting with 0 precedes the
// camfilter calls and selecting with 1 the procfilter calls. The picture filters are judged by
// comparing pixels with a copy taken beforehand, the camera filters by the value each call returns
// and by the image slots and hook records they leave.
std::string example(const char* name) { return std::string(ZIVO_SOURCE_DIR "/plugins/examples/") + name; }

// A 720x480 picture with a gradient, so that mirrored or inverted pixels
// can be told apart.
std::unique_ptr<zivo::Frame> gradient_frame(int w = 720, int h = 480)
{
    auto frame = std::make_unique<zivo::Frame>(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            img_putc(frame->GetImage(), x, y, c_make(x, y, x + y));
    return frame;
}

class ExamplesTest : public PluginTest {};

TEST_F(ExamplesTest, NegativeInvertsEveryFrame)
{
    ASSERT_EQ(plugin_select(1, example("memory/negative.lua").c_str()), 1);
    ASSERT_EQ(plugin_loaded(1), 1);
    auto frame = gradient_frame();
    // The filter writes into the frame it is given, so the original has to be copied first.
    const zivo::Frame before(*frame);
    EXPECT_EQ(procfilter_exec(frame.get(), 0), 1);
    // The stride of 997 is not a multiple of 3, so the samples fall on all three colour bytes and
    // not on a single channel.
    for (int i = 0; i < 720 * 480 * 3; i += 997)
        ASSERT_EQ(frame->GetData()[i], 255 - before.GetData()[i]) << i;
    EXPECT_TRUE(hooks::record().messages.empty());
}

TEST_F(ExamplesTest, MirrorReflectsTheLeftHalf)
{
    ASSERT_EQ(plugin_select(1, example("memory/mirror.lua").c_str()), 1);
    auto frame = gradient_frame();
    const zivo::Frame before(*frame);
    EXPECT_EQ(procfilter_exec(frame.get(), 0), 1);
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 720; x += 13) {
            // The right half repeats the left in reverse: column 360 takes 359 and column 719
            // takes 0.
            const int from = x < 360 ? x : 719 - x;
            ASSERT_EQ(pixel(*frame, x, y), pixel(before, from, y)) << x << "," << y;
        }
}

TEST_F(ExamplesTest, MotionKeepsAPictureWhenTheSceneChanges)
{
    ASSERT_EQ(plugin_select(0, example("camera/motion.lua").c_str()), 1);
    auto scene = gradient_frame(160, 120);
    EXPECT_EQ(camfilter_init(scene.get(), 0), 0);
    // Slot 0 for the frame and two more made by the script; after the close below only slot 0 is
    // counted.
    EXPECT_EQ(image_slot_count(), 3);

    EXPECT_EQ(camfilter_exec(scene.get()), 0);
    // A little noise is not movement.
    auto noisy = std::make_unique<zivo::Frame>(*scene);
    // Changes 200 different pixels out of 19200, about one percent.
    for (int i = 0; i < 200; ++i)
        img_putc(noisy->GetImage(), i % 160, i % 120, c_make(255, 255, 255));
    EXPECT_EQ(camfilter_exec(noisy.get()), 0);

    // Something large comes in: kept once, then it is the new background.
    auto moved = std::make_unique<zivo::Frame>(*scene);
    // Repaints 100 of the 160 columns, well over half the picture.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 120; ++y)
            img_putc(moved->GetImage(), x, y, c_make(250, 10, 250));
    EXPECT_EQ(camfilter_exec(moved.get()), 1);
    EXPECT_EQ(camfilter_exec(moved.get()), 0);
    // The moved picture has become the background, so going back to the first scene counts as a
    // change again.
    EXPECT_EQ(camfilter_exec(scene.get()), 1);

    EXPECT_EQ(camfilter_close(), 0);
    EXPECT_EQ(image_slot_count(), 1);
    EXPECT_TRUE(hooks::record().messages.empty());
}

TEST_F(ExamplesTest, MotionStartsWithoutInit)
{
    ASSERT_EQ(plugin_select(0, example("camera/motion.lua").c_str()), 1);
    auto scene = gradient_frame(64, 48);
    // With no camfilter_init before it, the first call has nothing to compare with and must report
    // no movement.
    EXPECT_EQ(camfilter_exec(scene.get()), 0);
    EXPECT_EQ(camfilter_exec(scene.get()), 0);
    auto dark = filled_frame(64, 48, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(dark.get()), 1);
}

TEST_F(ExamplesTest, TimelapseStopsItself)
{
    ASSERT_EQ(plugin_select(0, example("camera/timelapse.lua").c_str()), 1);
    auto frame = gradient_frame(32, 24);
    EXPECT_EQ(camfilter_init(frame.get(), 0), 0);
    std::vector<int> kept_at;
    for (int i = 1; i <= 50; ++i) {
        const int r = camfilter_exec(frame.get());
        if (r != 0) {
            EXPECT_EQ(r, 10);
            kept_at.push_back(i);
        }
        // The filter may switch itself off only on the 50th call, so no such request may be
        // recorded earlier.
        if (i < 50) {
            ASSERT_TRUE(hooks::record().filter_calls.empty()) << i;
        }
    }
    EXPECT_EQ(kept_at, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(hooks::record().filter_calls, std::vector<int>{0});
    // Called again anyway, it keeps nothing more.
    EXPECT_EQ(camfilter_exec(frame.get()), 0);
}

}  // namespace
