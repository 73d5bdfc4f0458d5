// The script image library as scripts see it: each case runs a snippet as the
// body of camfilter_exec on a fresh host and a 4x3 frame, then checks the
// filter result, what was said through the hooks and the frame's pixels.
#include "plugins/image_library.h"
#include "tests/plugins/plugin_fixture.h"

#include <vector>

namespace {

// Helpers available to every snippet: W and H are the frame size, say()
// reports values through "message", fill() paints a whole slot.
const char* const preamble = R"(
function say(...)
  local t = {}
  for i = 1, select('#', ...) do t[#t + 1] = tostring(select(i, ...)) end
  message(table.concat(t, " "))
end
function fill(s, r, g, b)
  for x = 0, W - 1 do for y = 0, H - 1 do putpixel(x, y, r, g, b, s) end end
end
function columns(...)
  local v = {...}
  for x = 0, W - 1 do for y = 0, H - 1 do putpixel(x, y, v[x + 1], 0, 0) end end
end
)";

// Drives the image library from Lua snippets and reads the effects back from C++. For a table
// case, the snippet is wrapped in camfilter_exec, loaded, and run on a frame filled with one
// colour; the return value, the hook messages, selected pixels, the slot count and the Lua stack
// height are then compared. The separate fixture cases cover what needs several calls or direct
// access: storage order, slots that outlive a frame, the empty slot 0 between calls, and who owns
// a raster passed to setimage.
struct PixelCheck {
    int x, y;  // y counted from the bottom row
    Color c;
};

// One row of the table. The initialisers are positional, so a new field belongs at the end with a
// default, as slots has, or every row must change. The default of 1 for slots stands for slot 0
// alone, which is counted even when the snippet creates nothing.
struct SnippetCase {
    const char* name;
    int width, height;
    Color fill;
    const char* body;
    int result;
    // Compared as whole texts, one entry for each message in order, unless result is -1. In that
    // case exactly one message is expected and each entry must occur somewhere inside it.
    std::vector<std::string> said;      // ui_message texts (substring match)
    std::vector<PixelCheck> pixels;     // frame pixels afterwards
    int slots = 1;                      // n_images afterwards
};

// Colours given to putpixel are cut toward zero and then wrap modulo 256: 300 becomes 44, -1
// becomes 255, and 256.7 becomes 0. The image operations clamp instead, so 200 + 100 gives 255,
// and scaling 255 by 0.5 gives 127. Slot numbers are also cut toward zero, which makes -0.5 a
// valid name for slot 0 while -1 is a bad slot. The sum of a white 2x2 frame counts every channel:
// 4 * 3 * 255 = 3060.
const std::vector<SnippetCase> cases = {
    {"putpixel wraps colours", 4, 3, {10, 20, 30},
     "putpixel(1, 1, 300, -1, 0)", 0, {}, {{1, 1, {44, 255, 0}}, {0, 0, {10, 20, 30}}}},
    {"putpixel truncates toward zero", 4, 3, {10, 20, 30},
     "putpixel(1.9, -0.5, 7.9, -1.5, 256.7)", 0, {}, {{1, 0, {7, 255, 0}}}},
    {"putpixel outside does nothing", 4, 3, {10, 20, 30},
     "putpixel(-1, 0, 255, 255, 255) putpixel(4, 0, 1, 1, 1) putpixel(0, 3, 1, 1, 1)"
     " putpixel(0, 0, 1, 1, 1, 5) putpixel(0, 0, 1, 1, 1, -1) putpixel(1e300, 0/0, 1, 1, 1)",
     0, {}, {{0, 0, {10, 20, 30}}, {3, 0, {10, 20, 30}}, {0, 2, {10, 20, 30}}}},
    {"getpixel reads y from the bottom", 4, 3, {10, 20, 30},
     "putpixel(2, 0, 1, 2, 3) say(getpixel(2, 0)) say(getpixel(2, 2))", 0,
     {"1 2 3", "10 20 30"}, {}},
    {"getpixel outside, bad slot or empty slot is black", 4, 3, {10, 20, 30},
     "say(getpixel(4, 0)) say(getpixel(0, -1)) say(getpixel(0, 0, 9)) say(getpixel(0, 0, -0.5))", 0,
     {"0 0 0", "0 0 0", "0 0 0", "10 20 30"}, {}},
    {"add_images writes into b by default", 4, 3, {200, 100, 0},
     "create_images(1) fill(1, 100, 100, 10) add_images(0, 1) say(getpixel(3, 2, 1))", 0,
     {"255 200 10"}, {{3, 2, {200, 100, 0}}}, 2},
    {"add_images with a bad slot does nothing", 4, 3, {200, 100, 0},
     "create_images(1) fill(1, 100, 100, 10) add_images(1, 2.9, 0) add_images(1, 0, -1)", 0, {},
     {{0, 0, {200, 100, 0}}}, 2},
    {"add_images with d given", 4, 3, {200, 100, 0},
     "create_images(1) fill(1, 100, 100, 10) add_images(1, 0, 0)", 0, {},
     {{0, 0, {255, 200, 10}}, {3, 2, {255, 200, 10}}}, 2},
    {"absdiff_images", 4, 3, {200, 100, 0},
     "create_images(2) fill(1, 100, 100, 10) absdiff_images(0, 1, 2) absdiff_images(1, 0)"
     " say(getpixel(1, 1, 2)) ", 0, {"100 0 10"}, {{1, 1, {100, 0, 10}}}, 3},
    {"mult_images halves with truncation", 4, 3, {255, 200, 3},
     "mult_images(0.5, 0)", 0, {}, {{2, 1, {127, 100, 1}}}},
    {"mult_images clamps at 255", 4, 3, {255, 200, 3},
     "mult_images(2, 0)", 0, {}, {{2, 1, {255, 255, 6}}}},
    {"mult_images clamps below 0", 4, 3, {255, 200, 3},
     "mult_images(-1, 0)", 0, {}, {{2, 1, {0, 0, 0}}}},
    {"mult_images works in single precision", 4, 3, {90, 90, 90},
     "mult_images(0.7, 0)", 0, {}, {{0, 0, {63, 63, 63}}}},
    {"mult_images into another slot", 4, 3, {100, 50, 0},
     "create_images(1) mult_images(1.5, 0, 1) say(getpixel(0, 0, 1))", 0, {"150 75 0"},
     {{0, 0, {100, 50, 0}}}, 2},
    {"mult_images by NaN or infinity", 4, 3, {100, 0, 7},
     "mult_images(1/0, 0) say(getpixel(0, 0)) mult_images(0/0, 0)", 0, {"255 0 255"},
     {{0, 0, {0, 0, 0}}}},
    {"copy_images to a missing slot does nothing", 4, 3, {9, 8, 7},
     "copy_images(0, 1) say(getpixel(0, 0, 1))", 0, {"0 0 0"}, {{0, 0, {9, 8, 7}}}},
    {"copy_images after create_images", 4, 3, {9, 8, 7},
     "create_images(1) copy_images(0, 1) putpixel(0, 0, 1, 1, 1) copy_images(1, 0)", 0, {},
     {{0, 0, {9, 8, 7}}}, 2},
    {"xmirror on width 4", 4, 1, {0, 0, 0},
     "columns(1, 2, 3, 4) xmirror()", 0, {},
     {{0, 0, {1, 0, 0}}, {1, 0, {2, 0, 0}}, {2, 0, {2, 0, 0}}, {3, 0, {1, 0, 0}}}},
    {"xmirror on width 5", 5, 2, {0, 0, 0},
     "columns(1, 2, 3, 4, 5) xmirror(0)", 0, {},
     {{0, 1, {1, 0, 0}}, {1, 1, {2, 0, 0}}, {2, 1, {3, 0, 0}}, {3, 1, {2, 0, 0}}, {4, 0, {1, 0, 0}}}},
    {"xmirror on width 1", 1, 3, {5, 6, 7}, "xmirror()", 0, {}, {{0, 2, {5, 6, 7}}}},
    {"xmirror of a bad slot", 2, 1, {0, 0, 0}, "columns(1, 2) xmirror(1)", 0, {},
     {{1, 0, {2, 0, 0}}}},
    {"negative once", 4, 3, {0, 100, 255}, "negative()", 0, {}, {{3, 0, {255, 155, 0}}}},
    {"negative twice gives the frame back", 4, 3, {0, 100, 255}, "negative() negative(0)", 0, {},
     {{3, 0, {0, 100, 255}}}},
    {"negative of a bad slot does nothing", 4, 3, {0, 100, 255}, "negative(-1) negative(1)", 0, {},
     {{3, 0, {0, 100, 255}}}},
    {"negative slot truncates toward zero", 4, 3, {0, 100, 255}, "negative(-0.9)", 0, {},
     {{3, 0, {255, 155, 0}}}},
    {"integral_image sums in full", 2, 2, {255, 255, 255},
     "say(integral_image(0)) return integral_image(0)", 3060, {"3060"}, {}},
    {"integral_image of a bad slot gives no result", 2, 2, {255, 255, 255},
     "local v = integral_image(9) say(v) say(select('#', integral_image(-1)))", 0, {"nil", "0"}, {}},
    {"create_images(3)", 4, 3, {0, 0, 0}, "create_images(3) create_images(2)", 0, {}, {}, 4},
    {"create_images caps at 64", 4, 3, {0, 0, 0}, "create_images(100)", 0, {}, {}, 64},
    {"create_images of nothing", 4, 3, {0, 0, 0}, "create_images(0) create_images(-5) create_images(0/0)",
     0, {}, {}, 1},
    {"create_images truncates", 4, 3, {0, 0, 0}, "create_images(2.5)", 0, {}, {}, 3},
    {"destroy_images invalidates the slots", 4, 3, {20, 20, 20},
     "create_images(2) fill(1, 100, 100, 100) destroy_images() add_images(1, 0) add_images(0, 0, 1)"
     " say(getpixel(0, 0, 1))", 0, {"0 0 0"}, {{0, 0, {20, 20, 20}}}, 1},
    {"message and beep", 4, 3, {0, 0, 0}, "message('olá') beep() message(42)", 0, {"olá", "42"}, {}},
    {"choice gives the hook's answer", 4, 3, {0, 0, 0}, "return choice('Continue?') + 5", 5, {}, {}},
    {"a missing argument is a runtime error", 4, 3, {1, 2, 3}, "putpixel(1, 2)", -1,
     {"Plugin: Lua Runtime: ", "bad argument #3 to 'putpixel'"}, {{1, 2, {1, 2, 3}}}},
    {"a wrong argument type is a runtime error", 4, 3, {1, 2, 3}, "negative('x')", -1,
     {"bad argument #1 to 'negative'"}, {}},
    {"message needs a text", 4, 3, {1, 2, 3}, "message({})", -1, {"bad argument #1 to 'message'"}, {}},
};

class LibraryTest : public PluginTest, public ::testing::WithParamInterface<SnippetCase> {};

TEST_P(LibraryTest, Snippet)
{
    const SnippetCase& c = GetParam();
    // W and H are set before the body runs because fill() and columns() loop over them. The body
    // sits on lines of its own, so it may end in a return statement, which Lua allows only at the
    // end of a block.
    load(std::string(preamble) + "function camfilter_exec(w, h)\n  W, H = w, h\n" + c.body + "\nend\n");
    auto frame = filled_frame(c.width, c.height, c.fill);

    EXPECT_EQ(camfilter_exec(frame.get()), c.result);

    const auto& said = hooks::record().messages;
    // A runtime error gives -1 and a single message holding both the prefix and Lua's own text, so
    // the parts are searched for instead of compared whole.
    if (c.result == -1) {
        ASSERT_EQ(said.size(), 1u);
        for (const std::string& part : c.said)
            EXPECT_NE(said[0].find(part), std::string::npos) << said[0];
    } else {
        ASSERT_EQ(said.size(), c.said.size());
        for (size_t i = 0; i < said.size(); ++i)
            EXPECT_EQ(said[i], c.said[i]);
    }
    // Checked after failed snippets too, which shows that a call rejected for its arguments left
    // the frame as it was.
    for (const PixelCheck& p : c.pixels)
        EXPECT_EQ(pixel(*frame, p.x, p.y), p.c) << "at " << p.x << "," << p.y;
    EXPECT_EQ(image_slot_count(), c.slots);
    // Each call has to leave the Lua stack as it found it, also after an error; leftovers would
    // pile up from frame to frame.
    EXPECT_EQ(plugin_stack_height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Snippets, LibraryTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<SnippetCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique. Two case names that differ only in
                             // punctuation would therefore clash once replaced.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

class LibraryHooksTest : public PluginTest {};

TEST_F(LibraryHooksTest, HooksSeeTheirArguments)
{
    load("function camfilter_exec() beep() beep() camfilter_off() return choice('Gravar?') end");
    // The hook's answer travels back through choice() and the script's return, so it becomes the
    // filter result below.
    hooks::record().choice_answer = 2;
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), 2);
    EXPECT_EQ(hooks::record().beeps, 2);
    // camfilter_off() reaches the hook as a single call with 0.
    EXPECT_EQ(hooks::record().filter_calls, std::vector<int>{0});
    EXPECT_EQ(hooks::record().questions, std::vector<std::string>{"Gravar?"});
}

TEST_F(LibraryHooksTest, PixelZeroZeroIsTheFirstPixelOfTheLastStorageRow)
{
    load("function camfilter_exec() putpixel(0, 0, 1, 2, 3) putpixel(0, 2, 4, 5, 6) end");
    auto frame = filled_frame(4, 3, {0, 0, 0});
    camfilter_exec(frame.get());
    const unsigned char* d = frame->GetData();
    // A row of 4 pixels takes 12 bytes and y counts from the bottom, so y = 0 is the third stored
    // row and begins at byte 2 * 12 = 24. The top row, y = 2, begins at byte 0.
    EXPECT_EQ(d[24], 1);
    EXPECT_EQ(d[26], 3);
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(d[2], 6);
}

// Extra slots keep their size and contents from call to call; whole-image
// work follows the current frame's size and clips in the other slots.
TEST_F(LibraryHooksTest, SlotsKeepTheirSizeAcrossFramesOfAnotherSize)
{
    // The init call saves the small frame in slot 1, and later calls paste it over whatever frame
    // arrives.
    load(R"(
function camfilter_init(n, w, h) create_images(1) copy_images(0, 1) end
function camfilter_exec(w, h) copy_images(1, 0) return integral_image(1) end
)");
    auto small = filled_frame(2, 2, {10, 10, 10});
    EXPECT_EQ(camfilter_init(small.get(), 0), 0);

    auto big = filled_frame(4, 3, {50, 50, 50});
    // Slot 1 still holds 2x2 pixels of 10, 10, 10, so the sum is 4 * 30 = 120. The positions of
    // the 4x3 frame that lie outside it add nothing.
    EXPECT_EQ(camfilter_exec(big.get()), 4 * 30);
    EXPECT_EQ(pixel(*big, 0, 0), (Color{10, 10, 10}));
    EXPECT_EQ(pixel(*big, 1, 1), (Color{10, 10, 10}));
    EXPECT_EQ(pixel(*big, 2, 0), (Color{0, 0, 0}));  // outside slot 1: read as black
    EXPECT_EQ(pixel(*big, 0, 2), (Color{0, 0, 0}));
    EXPECT_EQ(image_slot(1)->width, 2);
}

TEST_F(LibraryHooksTest, CreateImagesWithoutAFrameMakesNothing)
{
    // This runs at the script's top level, where no frame supplies a size for new slots. The calls
    // must pass without effect, and the count stays at 1 for the empty slot 0.
    load("create_images(3) negative() putpixel(0, 0, 1, 1, 1) say = select('#', integral_image(0))");
    EXPECT_EQ(image_slot_count(), 1);
}

TEST_F(LibraryHooksTest, NewSlotsHaveTheFrameSize)
{
    load("function camfilter_exec() create_images(2) end");
    auto frame = filled_frame(7, 5, {0, 0, 0});
    camfilter_exec(frame.get());
    // Two created slots plus slot 0; the valid indices are 0 to 2, so asking for slot 3 gives
    // null.
    ASSERT_EQ(image_slot_count(), 3);
    EXPECT_EQ(image_slot(2)->width, 7);
    EXPECT_EQ(image_slot(2)->height, 5);
    EXPECT_EQ(image_slot(3), nullptr);
}

TEST_F(LibraryHooksTest, SetimageOnlyFillsValidSlots)
{
    auto frame = filled_frame(2, 2, {0, 0, 0});
    // Slot 1 has not been created, so the raster is not taken. The return value is 0 here and for
    // the accepted call below, so only image_slot tells the two apart.
    EXPECT_EQ(setimage(frame->GetImage(), 1), 0);
    EXPECT_EQ(image_slot(1), nullptr);
    EXPECT_EQ(setimage(frame->GetImage(), 0), 0);
    EXPECT_EQ(image_slot(0), frame->GetImage());
    // Slot 0 merely points at the frame's raster. The frame is destroyed when this function ends,
    // so the pointer has to be dropped first.
    image_library_reset();
}

// The frame of a filter call is freed by its caller once the call returns:
// script code that runs between calls finds slot 0 empty (black, writes
// ignored, nothing to work on) instead of the freed raster.
TEST_F(LibraryHooksTest, SlotZeroIsEmptyBetweenFilterCalls)
{
    // The close function tries reading, writing, copying, mirroring and creating while slot 0 is
    // empty. The same function serves as procfilter_close, so both kinds of filter are covered.
    load(preamble + std::string(R"(
function camfilter_init() create_images(1) end
function camfilter_exec() negative() return 1 end
function camfilter_close()
  negative() xmirror() copy_images(1, 0) putpixel(0, 0, 1, 2, 3) create_images(5)
  say(getpixel(0, 0)) say(integral_image(0))
end
procfilter_close = camfilter_close
)"));
    {
        // The inner block destroys the frame before the close call, as a real caller would, so any
        // use of the old raster there would touch freed memory.
        auto frame = filled_frame(3, 2, {10, 20, 30});
        EXPECT_EQ(camfilter_init(frame.get(), 0), 0);
        EXPECT_EQ(camfilter_exec(frame.get()), 1);
        // The frame was present during the call itself, so negative() did work on it: 255 - 10 =
        // 245, and likewise for the other channels.
        EXPECT_EQ(pixel(*frame, 0, 0), (Color{245, 235, 225}));
        EXPECT_EQ(image_slot(0), nullptr);
    }
    EXPECT_EQ(camfilter_close(), 0);
    {
        auto frame = filled_frame(3, 2, {10, 20, 30});
        EXPECT_EQ(procfilter_exec(frame.get(), 0), 0);
    }
    EXPECT_EQ(procfilter_close(), 0);
    // Each close call reports twice. An empty slot 0 still sums to 0, unlike a bad slot number,
    // for which integral_image returns nothing.
    EXPECT_EQ(hooks::record().messages,
              (std::vector<std::string>{"0 0 0", "0", "0 0 0", "0"}));
    // Slot 0 and the one slot made in camfilter_init. The create_images(5) in the close calls
    // added none, having no frame to take a size from.
    EXPECT_EQ(image_slot_count(), 2);

    // A script's top level, run when it loads, is script code between calls too.
    load(preamble + std::string("negative() say(getpixel(1, 1))"));
    EXPECT_EQ(hooks::record().messages.back(), "0 0 0");
}

// Slots from 1 up own their rasters: setimage hands one over, and the
// raster it replaces is freed once (the sanitizer build checks leaks and
// double frees).
TEST_F(LibraryHooksTest, SetimageOnAnOwnedSlotTakesTheRasterOver)
{
    load("function camfilter_exec() create_images(2) end");
    auto frame = filled_frame(2, 2, {0, 0, 0});
    camfilter_exec(frame.get());
    ASSERT_EQ(image_slot_count(), 3);

    // Its size differs from the 2x2 slots, and it is not freed here because the slot that accepts
    // it becomes its owner.
    Image* given = img_create(5, 4);
    EXPECT_EQ(setimage(given, 1), 0);
    EXPECT_EQ(image_slot(1), given);
    EXPECT_EQ(setimage(given, 1), 0);       // the same raster again: kept
    // If two slots held the same raster, it would be freed twice when they are destroyed.
    EXPECT_EQ(setimage(given, 2), 0);       // already in slot 1: refused
    EXPECT_NE(image_slot(2), given);
    EXPECT_EQ(setimage(nullptr, 2), 0);     // only slot 0 may be empty
    EXPECT_NE(image_slot(2), nullptr);

    // Destroying the slots frees the raster handed over above, so given must not be used after
    // this.
    load("destroy_images()");
    EXPECT_EQ(image_slot_count(), 1);
}

}  // namespace
