// The viewer's live view in a real OpenGL window (run under Xvfb), with a
// scripted camera behind the capture front end. Each check draws through
// the toolkit and reads the window's pixels back.
#include "capture/video_capture.h"
#include "plugins/plugin_host.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/scripted_camera.h"
#include "tests/support/temp_dir.h"
#include "viewer/image_viewer.h"
#include "viewer/playback_clock.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Xlib after GoogleTest: its macros (None, Bool) clash with gtest names.
#include <FL/x.H>

namespace {

using scripted::Picture;
using scripted::Script;

// A 320x240 view of 160x120 frames: every frame pixel covers 2x2 view pixels.
constexpr int kViewW = 320, kViewH = 240;
constexpr int kFrameW = 160, kFrameH = 120;

// Compared in full with the status text the viewer reports, so the two must match to the letter.
const char* const kNoCamera = "Câmera aparentemente desligada. Aplicação em modo Memória.";

struct Rgb {
    int r, g, b;
};

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Lets GoogleTest print the colours when a comparison fails.
std::ostream& operator<<(std::ostream& os, Rgb c)
{
    return os << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}

// Rows run from the top, three bytes a pixel; at the default size that is 160 * 120 * 3 = 57,600
// bytes.
Picture solid(Rgb c, int w = kFrameW, int h = kFrameH)
{
    Picture p;
    for (int i = 0; i < w * h; ++i)
        p.insert(p.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                           static_cast<unsigned char>(c.b)});
    return p;
}

// What the window shows, addressed from its top-left corner.
class Shot {
public:
    explicit Shot(std::vector<unsigned char> rows) : rows_(std::move(rows)) {}
    Rgb at(int x, int y) const
    {
        // The rows are stored bottom-up, so y is turned round: y 0 is row 239, the last one
        // stored. Coordinates are not checked.
        const unsigned char* p = rows_.data() + (size_t(kViewH - 1 - y) * kViewW + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // x1 and y1 are exclusive. The test is a plain function pointer, so a lambda passed here
    // cannot capture anything.
    bool any(int x0, int y0, int x1, int y1, bool (*test)(Rgb)) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(at(x, y)))
                    return true;
        return false;
    }
    bool all_black() const
    {
        return !any(0, 0, kViewW, kViewH, [](Rgb c) { return c.r + c.g + c.b != 0; });
    }

private:
    std::vector<unsigned char> rows_;
};

// Letter edges blended with a bright background do not count; only nearly pure red does.
bool is_red(Rgb c)
{
    return c.r > 200 && c.g < 60 && c.b < 60;
}

// Global because the viewer takes the callback as a plain function; SetUp empties it so that calls
// from an earlier test do not count.
std::vector<std::pair<bool, bool>> notified;
void notify(bool live, bool flag)
{
    notified.emplace_back(live, flag);
}

namespace fake {
// Time for the playback clock in microseconds; it moves only when a test changes it.
int64_t now = 0;
int64_t clock_now()
{
    return now;
}
}  // namespace fake

class LiveViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorded hooks, plugins and scripted cameras outlive a fixture, so each test starts
        // by clearing them, and the factory is in place before a camera is opened.
        scripted::reset();
        hooks::reset();
        plugin_host_reset();
        notified.clear();
        video_set_camera_factory(scripted::factory);
        window = std::make_unique<Fl_Window>(0, 0, kViewW, kViewH, "live view");
        viewer = new ImageViewer(0, 0, kViewW, kViewH);
        window->end();
        // With mode 1 the viewer initializes without a camera, which is what most tests start
        // from; with mode 0 the same call returns 0, as the first test checks.
        viewer->mode = 1;
        ASSERT_EQ(viewer->initialize(kFrameW, kFrameH), 1);
        window->show();
        // The window must be visible before draw() reads it: XGetImage gives an error for a window
        // that is not.
        window->wait_for_expose();
        viewer->wait_for_expose();
    }

    void TearDown() override
    {
        // Deleting the window deletes the viewer in it, so no viewer is left to ask for pictures
        // when the camera closes. The count of living cameras can be checked only after
        // video_close.
        window.reset();
        video_close();
        video_set_camera_factory(nullptr);
        playback_set_clock(nullptr);
        plugin_host_reset();
        EXPECT_EQ(scripted::alive(), 0);
    }

    // A camera that gives `picture` on every poll (or `pictures`, then stops).
    void open_camera(const Picture& picture)
    {
        Script script;
        script.width = kFrameW;
        script.height = kFrameH;
        script.pictures = {picture};
        script.after = Script::After::Repeat;
        open_script(script);
    }
    void open_script(const Script& script)
    {
        // The script must be set before video_open, which is when the factory makes the camera
        // that plays it.
        scripted::set_script(script);
        ASSERT_EQ(video_open("none", 0), 1);
    }

    // One capture of colour c in the animation.
    void add_memory(Rgb c)
    {
        auto* frame = new zivo::Frame(kFrameW, kFrameH);
        frame->StoreRGB(solid(c).data());
        // The new capture becomes the current one, which is the picture the memory view shows. The
        // frame goes with its node and is not deleted here.
        imglist_insert(viewer->anim_list, imgnode_alloc(frame, 3, 1));
    }

    // Draws once, the way the toolkit does, and takes the window's picture
    // from the X server: what the screen shows.
    Shot draw()
    {
        viewer->redraw();
        // redraw() only marks the view; flush() does the drawing now, without waiting for the
        // event loop.
        Fl::flush();
        viewer->make_current();
        // glFinish needs the view's context to be current. It and XSync make sure that the drawing
        // has reached the server before the picture is fetched; otherwise the previous one could
        // come back.
        glFinish();
        XSync(fl_display, False);
        XImage* image = XGetImage(fl_display, fl_xid(viewer), 0, 0, kViewW, kViewH, AllPlanes,
                                  ZPixmap);
        std::vector<unsigned char> rows(size_t(kViewW) * kViewH * 3);
        // ADD_FAILURE does not leave the function, so a black picture of full size is returned and
        // the caller's at() stays in range.
        if (image == nullptr) {
            ADD_FAILURE() << "no picture of the view";
            return Shot(std::move(rows));
        }
        // Rows bottom-up, as GL counts them.
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x) {
                // The image counts rows from the top, so row y from the bottom is kViewH - 1 - y.
                const unsigned long px = XGetPixel(image, x, kViewH - 1 - y);
                unsigned char* p = rows.data() + (size_t(y) * kViewW + x) * 3;
                p[0] = channel(px, image->red_mask);
                p[1] = channel(px, image->green_mask);
                p[2] = channel(px, image->blue_mask);
            }
        XDestroyImage(image);
        return Shot(std::move(rows));
    }

    // An 8-bit channel out of a pixel value by its mask.
    static unsigned char channel(unsigned long pixel, unsigned long mask)
    {
        // Mask 0xff0000 gives shift 16 and leaves 0xff, so pixel 0x123456 yields 0x12. The value
        // is not scaled, so the display's channels must be eight bits wide. The test for 0 ends
        // the loop on an empty mask.
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            shift += 1;
        }
        return static_cast<unsigned char>((pixel >> shift) & mask);
    }

    std::string write_script(const std::string& source)
    {
        const std::string path = dir.file("filter.lua");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before load_plugin reads it. A later call overwrites the same file.
        std::ofstream(path) << source;
        return path;
    }

    testsupport::TempDir dir{"zivo_live"};
    std::unique_ptr<Fl_Window> window;
    ImageViewer* viewer = nullptr;  // owned by the window
};

// Going live needs a first picture, not just an open camera: a camera that opens but stops before
// giving one is refused like no camera at all.
TEST_F(LiveViewTest, CameraStartWithAndWithoutAPicture)
{
    viewer->mode = 0;
    EXPECT_EQ(viewer->initialize(kFrameW, kFrameH), 0) << "no camera open";
    EXPECT_EQ(viewer->live, 0);

    Script dead;  // stops before its first picture
    dead.width = kFrameW;
    dead.height = kFrameH;
    open_script(dead);
    EXPECT_EQ(viewer->initialize(kFrameW, kFrameH), 0);
    EXPECT_EQ(viewer->live, 0);

    open_camera(solid({0, 0, 255}));
    EXPECT_EQ(viewer->initialize(kFrameW, kFrameH), 1);
    EXPECT_EQ(viewer->live, 1);
    // 320 / 160 and 240 / 120 both give 2.
    EXPECT_DOUBLE_EQ(viewer->c_scale, 2.0);
    EXPECT_EQ(draw().at(160, 120), (Rgb{0, 0, 255}));
    EXPECT_TRUE(hooks::record().filter_calls.empty());
}

// Four different quadrants tell a flipped or mirrored picture from an upright one: upside down,
// the point (200, 40) would be white instead of blue.
TEST_F(LiveViewTest, LivePictureUprightWithItsCaption)
{
    // Quadrants: green and blue above, yellow and white below.
    Picture picture;
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            const bool top = y < kFrameH / 2, left = x < kFrameW / 2;
            const Rgb c = top ? (left ? Rgb{0, 255, 0} : Rgb{0, 0, 255})
                              : (left ? Rgb{255, 255, 0} : Rgb{255, 255, 255});
            picture.insert(picture.end(), {static_cast<unsigned char>(c.r),
                                           static_cast<unsigned char>(c.g),
                                           static_cast<unsigned char>(c.b)});
        }
    open_camera(picture);
    viewer->setModeViewer(1, 0, notify);
    Shot live = draw();
    EXPECT_EQ(live.at(200, 40), (Rgb{0, 0, 255}));
    EXPECT_EQ(live.at(80, 180), (Rgb{255, 255, 0}));
    EXPECT_EQ(live.at(240, 180), (Rgb{255, 255, 255}));
    EXPECT_EQ(live.at(20, 100), (Rgb{0, 255, 0}));
    // "CÂMERA" in red near the upper-left corner, on the green quadrant.
    EXPECT_TRUE(live.any(35, 8, 140, 34, is_red));
    // The live draw reports an empty status, which clears an earlier message.
    EXPECT_EQ(hooks::record().status, std::vector<std::string>{""});

    viewer->setModeViewer(0, 1, notify);
    EXPECT_TRUE(draw().all_black()) << "the empty animation, no caption";
    // The callback gets the two mode arguments of setModeViewer as they were passed, in the order
    // of the calls.
    EXPECT_EQ(notified, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

// The live picture counts with alpha squared and the memory with 1 - alpha, so the weights do not
// add up to 1. At 0.75, green is 0.25 * 100 + 0.5625 * 160 = 115. The tolerance of 3 leaves room
// for rounding in the blending.
TEST_F(LiveViewTest, OnionSkinBlendsLiveOverMemory)
{
    struct Case {
        double alpha;
        Rgb memory;
        Rgb live;
    };
    const Case cases[] = {
        {0.75, {200, 100, 0}, {0, 160, 240}},
        {0.5, {255, 255, 255}, {255, 0, 0}},
        {0.25, {0, 80, 255}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        // Without this the captures of the earlier cases would stay in the list.
        imglist_clear(viewer->anim_list);
        add_memory(c.memory);
        open_camera(solid(c.live));
        viewer->onion_skin = 1;
        viewer->onion_alpha = c.alpha;
        viewer->setModeViewer(1, 0, nullptr);
        // A point well below the caption, which would otherwise colour the result.
        const Rgb got = draw().at(160, 160);
        const double a = c.alpha;
        const double want[3] = {(1 - a) * c.memory.r + a * a * c.live.r,
                                (1 - a) * c.memory.g + a * a * c.live.g,
                                (1 - a) * c.memory.b + a * a * c.live.b};
        EXPECT_NEAR(got.r, want[0], 3.0) << got;
        EXPECT_NEAR(got.g, want[1], 3.0) << got;
        EXPECT_NEAR(got.b, want[2], 3.0) << got;
    }
}

TEST_F(LiveViewTest, FlickerAlternatesLiveAndMemoryByWallClock)
{
    const Rgb memory{200, 0, 0}, live{0, 0, 200};
    add_memory(memory);
    open_camera(solid(live));
    playback_set_clock(fake::clock_now);
    fake::now = 1000000;
    // A static member, shared by viewers, so a time left by an earlier test would shift the
    // phases. From 0 the first draw is already 1,000,000 us late and switches at once, to memory.
    ImageViewer::clk_before = 0;
    viewer->onion_skin = 1;  // no blending while flickering
    viewer->flicker = 1;
    viewer->setModeViewer(1, 0, nullptr);

    // A phase lasts more than (1 - 0.5) x 500,000 us; draws every 125,000.
    std::vector<Rgb> seen;
    for (int i = 0; i < 9; ++i) {
        seen.push_back(draw().at(160, 160));
        fake::now += 125000;
    }
    // Draws 125,000 and 250,000 us into a phase do not exceed the 250,000 limit; the one at
    // 375,000 does and switches. Each phase therefore covers three draws.
    const std::vector<Rgb> expected = {memory, memory, memory, live, live,
                                       live,   memory, memory, memory};
    EXPECT_EQ(seen, expected);

    viewer->setModeViewer(0, 0, nullptr);
    EXPECT_EQ(viewer->flicker, 0) << "memory view ends the flicker";
}

// With the filter on, a draw passes the live picture through the script and inserts the result
// after the current capture, with the returned number as its duration. Three draws after one
// capture make four.
TEST_F(LiveViewTest, CameraFilterKeepsWhatItAsksFor)
{
    // The filter marks the top-left pixel and keeps each picture for 2.
    ASSERT_EQ(load_plugin(write_script("function camfilter_exec(w, h)\n"
                                       "  putpixel(0, h - 1, 1, 2, 3)\n"
                                       "  return 2\n"
                                       "end\n")
                              .c_str()),
              1);
    add_memory({9, 9, 9});
    open_camera(solid({40, 80, 120}));
    viewer->filter_on = 1;
    viewer->setModeViewer(1, 0, nullptr);
    for (int i = 0; i < 3; ++i)
        draw();

    ImgList* anim = viewer->anim_list;
    ASSERT_EQ(anim->total_frames, 4);
    EXPECT_EQ(anim->current->fnum, 4) << "each inserted after the one before";
    Picture filtered = solid({40, 80, 120});
    // The script's y counts from the bottom, so h - 1 is the top row, whose first pixel is the
    // first three bytes of the raster.
    filtered[0] = 1, filtered[1] = 2, filtered[2] = 3;
    // The first node is skipped: it is the capture the test put in, which the filter must leave
    // alone.
    for (ImgNode* n = anim->first->next; n != nullptr; n = n->next) {
        EXPECT_EQ(n->duration, 2);
        EXPECT_EQ(n->frame_time, 3);
        const unsigned char* d = n->frame->GetData();
        EXPECT_EQ(Picture(d, d + filtered.size()), filtered);
    }
    EXPECT_EQ(anim->first->duration, 1);
    EXPECT_TRUE(hooks::record().filter_calls.empty());
}

// A returned -1 and a Lua error end the same way: the filter hook is called once with 0 and the
// picture is not kept.
TEST_F(LiveViewTest, CameraFilterAskingToStop)
{
    for (const char* body : {"return -1", "error('stop here')"}) {
        SCOPED_TRACE(body);
        hooks::reset();
        ASSERT_EQ(load_plugin(write_script(std::string("function camfilter_exec(w, h) ") + body +
                                           " end\n")
                                  .c_str()),
                  1);
        open_camera(solid({40, 80, 120}));
        viewer->filter_on = 1;
        viewer->setModeViewer(1, 0, nullptr);
        draw();
        EXPECT_EQ(hooks::record().filter_calls, std::vector<int>{0});
        EXPECT_EQ(viewer->anim_list->total_frames, 0);
    }
}

// When the camera runs dry, the draw that notices it comes out black, leaves live mode, ends the
// flicker and reports the message. The memory picture appears only on the next draw.
TEST_F(LiveViewTest, VanishedCameraFallsBackToMemory)
{
    for (int flicker : {0, 1}) {
        SCOPED_TRACE(flicker);
        hooks::reset();
        imglist_clear(viewer->anim_list);
        add_memory({0, 200, 0});
        Script script;  // two pictures, then unplugged
        script.width = kFrameW;
        script.height = kFrameH;
        script.pictures = {solid({0, 0, 200}), solid({0, 0, 200})};
        open_script(script);
        // Waiting until the script has run out keeps the camera's timing from deciding which draw
        // finds no picture.
        ASSERT_TRUE(scripted::wait_until([] { return scripted::newest()->exhausted.load(); }));
        viewer->flicker = flicker;
        viewer->setModeViewer(1, 0, nullptr);

        draw();
        draw();
        EXPECT_TRUE(draw().all_black()) << "the draw that found no picture";
        EXPECT_EQ(viewer->live, 0);
        EXPECT_EQ(viewer->flicker, 0);
        EXPECT_EQ(hooks::record().status, (std::vector<std::string>{"", "", kNoCamera}));
        EXPECT_EQ(draw().at(160, 120), (Rgb{0, 200, 0})) << "then the memory view";
        // The memory view adds no status of its own, so the message about the camera stays the
        // last one.
        EXPECT_EQ(hooks::record().status.size(), 3u);
    }
}

// insert_frame takes the frame time and the duration, in that order, and works while the viewer is
// not live. With no camera open it leaves the list empty.
TEST_F(LiveViewTest, InsertFrameCapturesALivePicture)
{
    viewer->insert_frame(3, 1);
    EXPECT_EQ(viewer->anim_list->total_frames, 0) << "no camera: nothing changes";

    open_camera(solid({10, 20, 30}));
    viewer->insert_frame(3, 1);
    ImgList* anim = viewer->anim_list;
    ASSERT_EQ(anim->total_frames, 1);
    EXPECT_EQ(anim->current->frame_time, 3);
    EXPECT_EQ(anim->current->duration, 1);
    const unsigned char* d = anim->current->frame->GetData();
    EXPECT_EQ(Picture(d, d + kFrameW * kFrameH * 3), solid({10, 20, 30}));
    EXPECT_EQ(viewer->live, 0) << "the view stays as it was";
}

}  // namespace
