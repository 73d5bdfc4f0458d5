// The vdg wrapper on the simulated digitizer: its order of calls, its
// results and every message, reached through the stand-in's failure switches.
#include "capture/vdig_grab.h"
#include "quicktime_standin/standin_control.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using qtstandin::Step;

class VdgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtstandin::reset();
        vdg = vdgNew();
        ASSERT_NE(vdg, nullptr);
    }

    // The wrapper is released before the world, since a test may end while frames are still going
    // into it. What the release prints is dropped, as a record that was never initialised or is
    // already released may complain. The counters are read last and must all be zero.
    void TearDown() override
    {
        qtstandin::reset();  // no failure switch may keep things alive
        stderrOf([&] {
            vdgUninit(vdg);
            vdgDelete(vdg);
            if (world)
                disposeOffscreenGWorld(world);
        });
        const qtstandin::Observations o = qtstandin::observe();
        EXPECT_EQ(o.openInstances, 0);
        EXPECT_EQ(o.moviesEntered, 0);
        EXPECT_EQ(o.openWorlds, 0);
        EXPECT_EQ(o.openSequences, 0);
    }

    // Grabber, channel and digitizer, without a dialog.
    void open()
    {
        // A failed ASSERT leaves this helper only; the test that called it runs on.
        ASSERT_EQ(vdgInit(vdg), 0);
        ASSERT_EQ(vdgRequestSettingsNoGUI(vdg), 0);
        ASSERT_NE(vdg->digitizer, nullptr);
    }

    // A Rect lists top, left, bottom, right, so {0, 0, 480, 640} is 640 wide and 480 high.
    void makeWorld(Rect bounds)
    {
        ASSERT_EQ(createOffscreenGWorld(&world, k2vuyPixelFormat, &bounds), 0);
    }

    // Grabbing into a world of the given part of the picture, each frame
    // finished as soon as it is queued.
    void startGrabbing(Rect bounds = {0, 0, 480, 640})
    {
        // Set before the start, which already queues the first frame.
        qtstandin::setUnpaced(true);
        open();
        // The order matters: vdgStartGrabbing refuses without a preflight, and the destination
        // must be known before the start opens the decompression sequence into it.
        ASSERT_EQ(vdgPreflightGrabbing(vdg), 0);
        makeWorld(bounds);
        vdgSetDestination(vdg, world);
        ASSERT_EQ(vdgStartGrabbing(vdg), 0);
    }

    // Points into the world's own memory, so the result is good only until that world is disposed.
    // The tests index it as UYVY rows of width * 2 bytes without padding.
    const unsigned char* worldPixels()
    {
        return reinterpret_cast<const unsigned char*>(GetPixBaseAddr(GetGWorldPixMap(world)));
    }

    // Made in SetUp and deleted in TearDown; tests may uninitialise it but must not delete it.
    VdgRecord* vdg = nullptr;
    // Null means there is no world. A test that disposes the world itself must set this back to
    // null, or TearDown disposes it a second time.
    GWorldPtr world = nullptr;
};

// ---- Initialising and releasing ---------------------------------------------

TEST_F(VdgTest, InitOpensGrabberAndChannelAndUninitReleasesThemQuietly)
{
    // The ASSERTs inside leave just the lambda, so the checks after it still run when one fails.
    const std::string err = stderrOf([&] {
        ASSERT_EQ(vdgInit(vdg), 0);
        EXPECT_NE(vdg->sequenceGrabber, nullptr);
        EXPECT_NE(vdg->videoChannel, nullptr);
        EXPECT_EQ(qtstandin::observe().moviesEntered, 1);
        ASSERT_EQ(vdgRequestSettingsNoGUI(vdg), 0);
        EXPECT_EQ(vdgUninit(vdg), 0);
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(vdg->sequenceGrabber, nullptr);
    EXPECT_EQ(vdg->videoChannel, nullptr);
    EXPECT_EQ(vdg->digitizer, nullptr);
    EXPECT_EQ(qtstandin::observe().openInstances, 0);
}

TEST_F(VdgTest, InitClearsTheRecordFirst)
{
    // Set by hand without any grabbing or sequence behind them, so the zeros checked below can
    // only come from vdgInit.
    vdg->preflighted = 1;
    vdg->grabbing = 1;
    vdg->decompressSeq = 7;
    ASSERT_EQ(vdgInit(vdg), 0);
    EXPECT_EQ(vdg->preflighted, 0);
    EXPECT_EQ(vdg->grabbing, 0);
    EXPECT_EQ(vdg->decompressSeq, 0);
}

// One way for vdgInit to fail: arrange sets the switch, and the other fields say what must come
// back, be printed and be left in the record.
struct InitFailure {
    const char* name;
    std::function<void()> arrange;
    int result;  // 0: any nonzero
    const char* message;
    // Whether the record still holds the grabber after the failure. It does when the channel is
    // what failed, and vdgUninit then has to close it.
    bool grabberKept;
};

TEST_F(VdgTest, InitFailuresAreReportedAndReturned)
{
    // Failures while the grabber is made add the MakeSequenceGrabber line and leave no grabber.
    // Failures of the channel come later, return the step's own code and keep the grabber;
    // SGNewChannel prints nothing at all.
    const std::vector<InitFailure> cases = {
        {"EnterMovies", [] { qtstandin::failStep(Step::EnterMovies, -108); }, -108,
         "vdigGrab: EnterMovies err=-108\n", false},
        {"no grabber", [] { qtstandin::setGrabberAvailable(false); }, 0,
         "vdigGrab: OpenDefaultComponent failed to open the default sequence grabber.\n"
         "vdigGrab: MakeSequenceGrabber error\n",
         false},
        {"SGInitialize", [] { qtstandin::failStep(Step::SGInitialize, -50); }, 0,
         "vdigGrab: SGInitialize err=-50\nvdigGrab: MakeSequenceGrabber error\n", false},
        {"SGSetDataRef", [] { qtstandin::failStep(Step::SGSetDataRef, -51); }, 0,
         "vdigGrab: SGSetGWorld err=-51\nvdigGrab: MakeSequenceGrabber error\n", false},
        {"SGNewChannel", [] { qtstandin::failStep(Step::SGNewChannel, -9400); }, -9400, "", true},
        {"SGSetChannelUsage", [] { qtstandin::failStep(Step::SGSetChannelUsage, -50); }, -50,
         "vdigGrab: SGSetChannelUsage err=-50\n", true},
    };
    for (const InitFailure& c : cases) {
        SCOPED_TRACE(c.name);
        qtstandin::reset();
        c.arrange();
        int result = 0;
        const std::string err = stderrOf([&] { result = vdgInit(vdg); });
        // For rows with 0 the exact code is left open, and any error will do.
        if (c.result)
            EXPECT_EQ(result, c.result);
        else
            EXPECT_NE(result, 0);
        EXPECT_EQ(err, c.message);
        // Holds for each row: even when the channel was created and only its usage failed, the
        // record does not keep it.
        EXPECT_EQ(vdg->videoChannel, nullptr);
        EXPECT_EQ(vdg->sequenceGrabber != nullptr, c.grabberKept);
        // Whatever was opened goes with the release.
        qtstandin::reset();
        // The release must cope with a half-made record, either without a grabber or with a
        // grabber and no channel.
        stderrOf([&] { vdgUninit(vdg); });
        EXPECT_EQ(qtstandin::observe().openInstances, 0);
        EXPECT_EQ(qtstandin::observe().moviesEntered, 0);
    }
}

TEST_F(VdgTest, UninitReportsReleaseErrorsAndReturnsTheLast)
{
    open();
    // Both steps fail so that two things show: the release goes on after the first error, and the
    // later -51 replaces the -50 as the result.
    qtstandin::failStep(Step::SGDisposeChannel, -50);
    qtstandin::failStep(Step::CloseGrabber, -51);
    int result = 0;
    const std::string err = stderrOf([&] { result = vdgUninit(vdg); });
    EXPECT_EQ(err, "vdigGrab: SGDisposeChannel err=-50\nvdigGrab: CloseComponent err=-51\n");
    EXPECT_EQ(result, -51);
    // The pointers are cleared even though the releases failed, so a second vdgUninit could not
    // reach the instances.
    EXPECT_EQ(vdg->videoChannel, nullptr);
    EXPECT_EQ(vdg->sequenceGrabber, nullptr);
    EXPECT_EQ(qtstandin::observe().openInstances, 3) << "the failed releases left them";
    // Closes what the record no longer points to; otherwise the count in TearDown would not be
    // zero.
    qtstandin::releaseAll();

    qtstandin::reset();
    ASSERT_EQ(vdgInit(vdg), 0);
    ASSERT_EQ(vdgRequestSettingsNoGUI(vdg), 0);
    // Closing the digitizer comes before other steps, so its -52 is overwritten by their success
    // and the call returns 0.
    qtstandin::failStep(Step::CloseDigitizer, -52);
    EXPECT_EQ(vdgUninit(vdg), 0) << "a later step that succeeds decides the result";
}

TEST_F(VdgTest, DeleteOfNothingIsReported)
{
    // A null record costs a message and nothing else.
    EXPECT_EQ(stderrOf([] { vdgDelete(nullptr); }), "vdigGrab: vdgDelete NULL pointer\n");
}

// ---- Settings ---------------------------------------------------------------

struct PanelCase {
    std::vector<std::string> enumerated;
    std::vector<std::string> shown;
};

TEST_F(VdgTest, SettingsDialogShowsSourceFirstWithoutCompression)
{
    // The first place is kept for the panel named exactly Source and stays empty without one.
    // Compression is dropped. Of the rest, the first one offered goes to the end: Adjust, Format,
    // Extra come out as Format, Extra, Adjust. Names must match to the letter, so "Source " and
    // "source" are treated as ordinary panels.
    const std::vector<PanelCase> cases = {
        {{"Compression", "Source", "Adjust", "Format"}, {"Source", "Format", "Adjust"}},
        {{"Adjust", "Format", "Extra"}, {"", "Format", "Extra", "Adjust"}},
        {{"Source"}, {"Source"}},
        {{"Compression"}, {""}},
        {{"Source ", "source", "Adjust"}, {"", "source", "Adjust", "Source "}},
    };
    open();
    for (const PanelCase& c : cases) {
        qtstandin::setPanelNames(c.enumerated);
        ASSERT_EQ(vdgRequestSettings(vdg), 0);
        const qtstandin::Observations o = qtstandin::observe();
        EXPECT_EQ(o.lastDialogPanels, c.shown);
        EXPECT_EQ(o.lastDialogFlags, 0);
    }
}

TEST_F(VdgTest, MinimalDialogLeavesOutCompressionAndSource)
{
    open();
    qtstandin::setPanelNames({"Compression", "Source", "Adjust", "Format"});
    ASSERT_EQ(vdgRequestSettingsMinimal(vdg), 0);
    // Unlike the full dialog, there is no place kept for Source and the panels stay in the order
    // offered.
    EXPECT_EQ(qtstandin::observe().lastDialogPanels,
              (std::vector<std::string>{"Adjust", "Format"}));
    EXPECT_EQ(qtstandin::observe().lastDialogFlags, 1);
}

TEST_F(VdgTest, PanelListNeverOverflowsWhenThereAreMorePanelsThanItsRoom)
{
    // 257 panels: the count taken modulo 256 leaves room for one.
    std::vector<std::string> names;
    for (int i = 0; i < 257; ++i)
        names.push_back("P" + std::to_string(i));
    qtstandin::setPanelNames(names);
    open();
    ASSERT_EQ(vdgRequestSettings(vdg), 0);
    // 257 % 256 is 1, so besides the empty place for Source only P0 gets in; the other 256 panels
    // are left out.
    EXPECT_EQ(qtstandin::observe().lastDialogPanels, (std::vector<std::string>{"", "P0"}));
}

TEST_F(VdgTest, CancelledDialogIsReturnedUnchangedAndReadsNoSettings)
{
    // Initialised without reading settings, so the digitizer is still null. It must stay null
    // after the cancel, because reading the settings is what would fetch it.
    ASSERT_EQ(vdgInit(vdg), 0);
    qtstandin::setDialogResult(userCanceledErr);
    int result = 0;
    const std::string err = stderrOf([&] { result = vdgRequestSettings(vdg); });
    EXPECT_EQ(result, userCanceledErr);
    EXPECT_EQ(err, "");
    EXPECT_EQ(vdg->digitizer, nullptr);
}

TEST_F(VdgTest, SettingsAreReadFromTheChannel)
{
    // Fixed holds 16 whole and 16 fraction bits, so 25 << 16 is 25.0 frames a second.
    qtstandin::setFrameRate(25 << 16);
    ASSERT_EQ(vdgInit(vdg), 0);
    ASSERT_EQ(vdgShowSettings(vdg), 0);
    EXPECT_EQ(qtstandin::observe().dialogsShown, 1);
    EXPECT_EQ(vdg->channelFrameRate, 25 << 16);
    EXPECT_EQ(vdg->spatialQuality, codecNormalQuality);
    EXPECT_NE(vdg->digitizer, nullptr);
}

TEST_F(VdgTest, SettingsFailuresAreReported)
{
    struct Case {
        Step step;
        const char* message;
    };
    // The dialog itself succeeds here; reading the settings after it fails. The first line names
    // the step, the second is added by the caller that passes the error on.
    const std::vector<Case> cases = {
        {Step::SGGetVideoCompressor,
         "vdigGrab: SGGetVideoCompressor err=-50\nvdigGrab: vdgGetSettings err=-50\n"},
        {Step::SGGetFrameRate, "vdigGrab: SGGetFrameRate err=-50\nvdigGrab: vdgGetSettings err=-50\n"},
    };
    ASSERT_EQ(vdgInit(vdg), 0);
    for (const Case& c : cases) {
        qtstandin::failStep(c.step, -50);
        int result = 0;
        EXPECT_EQ(stderrOf([&] { result = vdgRequestSettings(vdg); }), c.message);
        EXPECT_EQ(result, -50);
        // Setting the step to noErr takes its switch back, so in the next round one step alone
        // fails.
        qtstandin::failStep(c.step, noErr);
    }
    // Without the dialog the error comes back without the second line.
    qtstandin::failStep(Step::SGGetFrameRate, -50);
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgRequestSettingsNoGUI(vdg), -50); }),
              "vdigGrab: SGGetFrameRate err=-50\n");
}

TEST_F(VdgTest, MissingDigitizerIsReportedButNotAnError)
{
    qtstandin::setDigitizerAvailable(false);
    ASSERT_EQ(vdgInit(vdg), 0);
    // Starts at -1 so that the 0 expected below is known to come from the call.
    int result = -1;
    EXPECT_EQ(stderrOf([&] { result = vdgRequestSettingsNoGUI(vdg); }),
              "vdigGrab: SGGetVideoDigitizerComponent error\n");
    // Success does not promise a digitizer: callers have to look at the pointer as well as the
    // result.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(vdg->digitizer, nullptr);
}

TEST_F(VdgTest, FrameRateIsTheWholeNumberOfTheChannelRate)
{
    // The fraction is dropped toward zero. 0x1DF853 / 65536 is 29.97 and gives 29, 0xFFFF is just
    // under 1 and gives 0, and the negative rate gives -29, where a plain right shift by 16 would
    // give -30.
    const std::vector<std::pair<Fixed, int>> cases = {
        {0x1DF853, 29},  // 29.97
        {30 << 16, 30}, {0, 0}, {0xFFFF, 0}, {-0x1DF853, -29},
    };
    for (const auto& c : cases) {
        // The rate is written straight into the record, so this needs neither grabber nor channel.
        vdg->channelFrameRate = c.first;
        EXPECT_EQ(vdgGetFrameRate(vdg), c.second) << c.first;
    }
}

TEST_F(VdgTest, DataRateComesFromTheDigitizer)
{
    qtstandin::setFrameRate(30 << 16);
    open();
    long msPerFrame = 0, bytesPerSecond = 0;
    Fixed fps = 0;
    ASSERT_EQ(vdgGetDataRate(vdg, &msPerFrame, &fps, &bytesPerSecond), 0);
    EXPECT_EQ(fps, 30 << 16);
    // 1000 / 30 is 33.3, cut to whole milliseconds.
    EXPECT_EQ(msPerFrame, 33);
    qtstandin::failStep(Step::VDGetDataRate, -50);
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgGetDataRate(vdg, &msPerFrame, &fps, &bytesPerSecond), -50); }),
              "vdigGrab: VDGetDataRate err=-50\n");
}

// ---- Device name -------------------------------------------------------------

TEST_F(VdgTest, DeviceNameIsCutToTheBuffer)
{
    // The length goes in as the size of the buffer and comes out as the bytes used, terminator
    // included.
    struct Case {
        std::string deviceName;
        long bufferLength;
        std::string expected;
        long expectedLength;
    };
    // A name that does not fit loses its end, never its terminator: 300 characters into 256 bytes
    // leave 255 and the zero, and Camera into 4 bytes leaves Cam. With one byte there is room for
    // the terminator alone.
    const std::vector<Case> cases = {
        {"Cam", 256, "Cam", 4},
        {std::string(300, 'x'), 256, std::string(255, 'x'), 256},
        {"Camera", 4, "Cam", 4},
        {"Camera", 1, "", 1},
        {"", 256, "", 1},
    };
    open();
    for (const Case& c : cases) {
        qtstandin::setDeviceName(c.deviceName);
        // Larger than any length passed in and filled with #, so a missing terminator would show
        // up as # signs in the string read back.
        std::vector<char> buffer(300, '#');
        long length = c.bufferLength;
        // A value the device does not give, so the 0 below shows that the flags were really
        // written.
        UInt32 flags = 99;
        ASSERT_EQ(vdgGetDeviceNameAndFlags(vdg, buffer.data(), &length, &flags), 0);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(length, c.expectedLength);
        EXPECT_EQ(flags, 0u);
    }
}

TEST_F(VdgTest, DeviceNameLengthAloneAndItsErrors)
{
    open();
    qtstandin::setDeviceName("Camera");
    long length = 0;
    // Without a buffer the call only answers how much room the name needs: six letters and the
    // terminator make 7. The flags pointer may be null as well.
    ASSERT_EQ(vdgGetDeviceNameAndFlags(vdg, nullptr, &length, nullptr), 0);
    EXPECT_EQ(length, 7);

    // A buffer without room for the terminator is left alone.
    char untouched[4] = {'#', '#', '#', '\0'};
    length = 0;
    ASSERT_EQ(vdgGetDeviceNameAndFlags(vdg, untouched, &length, nullptr), 0);
    EXPECT_STREQ(untouched, "###");
    EXPECT_EQ(length, 0);

    // The length is the one pointer that must be given; without it the call stops with -2202.
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgGetDeviceNameAndFlags(vdg, untouched, nullptr, nullptr), -2202); }),
              "vdigGrab: vdgGetDeviceName: NULL pointer error\n");

    qtstandin::failStep(Step::VDGetDeviceNameAndFlags, -50);
    length = 256;
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgGetDeviceNameAndFlags(vdg, untouched, &length, nullptr), -50); }),
              "vdigGrab: VDGetDeviceNameAndFlags err=-50\n");
    // The 256 passed in is replaced by 0 on failure, so the caller does not take the buffer for
    // filled.
    EXPECT_EQ(length, 0);
}

// ---- Preflight --------------------------------------------------------------

TEST_F(VdgTest, PreflightDescribesTheWholeSourcePicture)
{
    open();
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgPreflightGrabbing(vdg), 0); }), "");
    EXPECT_EQ(vdg->preflighted, 1);
    ASSERT_NE(vdg->digitizerDesc, nullptr);
    EXPECT_EQ((**vdg->digitizerDesc).cType, FOUR_CHAR_CODE("2vuy"));
    EXPECT_EQ((**vdg->digitizerDesc).width, 640);
    EXPECT_EQ((**vdg->digitizerDesc).height, 480);
    EXPECT_EQ(vdg->digitizerRect.bottom, 480);
    EXPECT_EQ(vdg->digitizerRect.right, 640);

    // A second preflight replaces the description (the leak check sees the old one go).
    EXPECT_EQ(vdgPreflightGrabbing(vdg), 0);

    // Starts empty and is sized by the call that fills it. Resizing may move the block, so *desc
    // is read only after that call. The handle stays the test's own and is disposed at the end.
    Handle desc = NewHandle(0);
    EXPECT_EQ(vdgGetImageDescription(vdg, reinterpret_cast<ImageDescriptionHandle>(desc)), 0);
    EXPECT_EQ(reinterpret_cast<ImageDescription*>(*desc)->width, 640);
    qtstandin::failStep(Step::VDGetImageDescription, -50);
    EXPECT_EQ(stderrOf([&] {
                  EXPECT_EQ(vdgGetImageDescription(vdg, reinterpret_cast<ImageDescriptionHandle>(desc)), -50);
              }),
              "vdigGrab: VDGetImageDescription err=-50\n");
    DisposeHandle(desc);
}

TEST_F(VdgTest, PreflightStopsOnlyForADeviceThatCannotCompress)
{
    open();
    // The device answers the query here but says it cannot compress; below, the query itself
    // fails. Both print the same line, but only the second has an error code of its own to return.
    qtstandin::setCompressingDevice(false);
    int result = 0;
    EXPECT_EQ(stderrOf([&] { result = vdgPreflightGrabbing(vdg); }),
              "vdigGrab: VDGetDigitizerInfo: not a compressed source device.\n");
    EXPECT_NE(result, 0);
    EXPECT_EQ(vdg->preflighted, 0);

    qtstandin::reset();
    qtstandin::failStep(Step::VDGetDigitizerInfo, -2201);
    EXPECT_EQ(stderrOf([&] { result = vdgPreflightGrabbing(vdg); }),
              "vdigGrab: VDGetDigitizerInfo: not a compressed source device.\n");
    EXPECT_EQ(result, -2201);
    EXPECT_EQ(vdg->preflighted, 0);
}

TEST_F(VdgTest, PreflightStepFailuresArePrintedAndItGoesOn)
{
    struct Case {
        Step step;
        const char* message;
        int result;
    };
    // Most steps print their error and the preflight still returns 0. VDGetDigitizerRect is the
    // exception in this list: its error is the one that comes back.
    const std::vector<Case> cases = {
        {Step::VDSetDigitizerRect, "vdigGrab: VDSetDigitizerRect err=-50\n", 0},
        {Step::VDSetCompressionOnOff, "vdigGrab: VDSetCompressionOnOff err=-50\n", 0},
        {Step::VDSetFrameRate, "vdigGrab: VDSetFrameRate err=-50\n", 0},
        {Step::VDSetCompression, "vdigGrab: VDSetCompression err=-50\n", 0},
        {Step::VDGetImageDescription, "vdigGrab: VDGetImageDescription err=-50\n", 0},
        {Step::VDGetDigitizerRect, "vdigGrab: VDGetDigitizerRect err=-50\n", -50},
    };
    open();
    for (const Case& c : cases) {
        qtstandin::reset();
        qtstandin::failStep(c.step, -50);
        // Cleared in each round, so the 1 checked below was set by this very call.
        vdg->preflighted = 0;
        int result = 1;
        EXPECT_EQ(stderrOf([&] { result = vdgPreflightGrabbing(vdg); }), c.message);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(vdg->preflighted, 1) << "set also when a step failed";
    }
    qtstandin::reset();
    qtstandin::failStep(Step::VDGetMaxSrcRect, -50);
    // Only this one line is looked for; what else is printed when the source size cannot be read
    // is left open.
    EXPECT_NE(stderrOf([&] { vdgPreflightGrabbing(vdg); })
                  .find("vdigGrab: VDGetMaxSrcRect err=-50\n"),
              std::string::npos);
}

// ---- Grabbing ---------------------------------------------------------------

TEST_F(VdgTest, StartWithoutPreflightIsRefusedBeforeTheDigitizer)
{
    open();
    int result = 0;
    EXPECT_EQ(stderrOf([&] { result = vdgStartGrabbing(vdg); }),
              "vdigGrab: vdgStartGrabbing called without previous successful "
              "vdgPreflightGrabbing()\n");
    // A missing preflight has its own code, -2209, different from the -2202 given for missing
    // pointers and sequences.
    EXPECT_EQ(result, -2209);
    EXPECT_FALSE(vdgIsGrabbing(vdg));
    EXPECT_EQ(qtstandin::observe().openSequences, 0);
}

TEST_F(VdgTest, StartFailuresLeaveGrabbingOff)
{
    open();
    ASSERT_EQ(vdgPreflightGrabbing(vdg), 0);
    makeWorld({0, 0, 480, 640});
    vdgSetDestination(vdg, world);

    // The same preflight serves both attempts: a start that fails does not use it up.
    qtstandin::failStep(Step::VDCompressOneFrameAsync, -50);
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgStartGrabbing(vdg), -50); }),
              "vdigGrab: VDCompressOneFrameAsync err=-50\n");
    EXPECT_FALSE(vdgIsGrabbing(vdg));

    qtstandin::reset();
    qtstandin::failStep(Step::DecompressSequenceBeginS, -8961);
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgStartGrabbing(vdg), -8961); }),
              "vdigGrab: DecompressSequenceBeginS err=-8961\n"
              "vdigGrab: vdgDecompressionSequenceBegin err=-8961\n");
    EXPECT_FALSE(vdgIsGrabbing(vdg));
    // Zero stands for no sequence, so a failed begin leaves nothing to be ended later.
    EXPECT_EQ(vdg->decompressSeq, 0);
}

TEST_F(VdgTest, StoppingTwiceGivesTheNoSequenceError)
{
    startGrabbing();
    EXPECT_TRUE(vdgIsGrabbing(vdg));
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgStopGrabbing(vdg), 0); }), "");
    EXPECT_FALSE(vdgIsGrabbing(vdg));
    EXPECT_EQ(vdg->preflighted, 1) << "a stop keeps the preflight";

    // Set by hand so that the second stop finds grabbing on but decompressSeq already 0, which is
    // what brings out the error.
    vdg->grabbing = 1;
    int result = 0;
    EXPECT_EQ(stderrOf([&] { result = vdgStopGrabbing(vdg); }),
              "vdigGrab: vdgDestroyDecompressionSequence NULL sequence\n"
              "vdigGrab: vdgDecompressionSequenceEnd err=-2202\n");
    EXPECT_EQ(result, -2202);
    // Grabbing is switched off even when the stop returns an error.
    EXPECT_FALSE(vdgIsGrabbing(vdg));

    // A restart needs no new preflight.
    EXPECT_EQ(vdgStartGrabbing(vdg), 0);
}

TEST_F(VdgTest, StopReportsItsStepErrors)
{
    startGrabbing();
    // Both steps fail: the stop goes on after the first, prints each error and returns the last
    // one, -51.
    qtstandin::failStep(Step::VDSetCompressionOnOff, -50);
    qtstandin::failStep(Step::CDSequenceEnd, -51);
    int result = 0;
    EXPECT_EQ(stderrOf([&] { result = vdgStopGrabbing(vdg); }),
              "vdigGrab: VDSetCompressionOnOff err=-50\n"
              "vdigGrab: CDSequenceEnd err=-51\n"
              "vdigGrab: vdgDecompressionSequenceEnd err=-51\n");
    EXPECT_EQ(result, -51);
    EXPECT_FALSE(vdgIsGrabbing(vdg));
    EXPECT_NE(vdg->decompressSeq, 0) << "the sequence is still open";

    // The sequence number was kept after the failed end, so once the switch is gone the same
    // sequence can be ended properly. A further call then finds 0 and returns -2202.
    qtstandin::reset();
    EXPECT_EQ(vdgDecompressionSequenceEnd(vdg), 0);
    EXPECT_EQ(vdg->decompressSeq, 0);
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgDecompressionSequenceEnd(vdg), -2202); }),
              "vdigGrab: vdgDestroyDecompressionSequence NULL sequence\n");
}

TEST_F(VdgTest, IdleDecompressesEachFinishedFrameIntoTheDestination)
{
    startGrabbing();
    bool got = false;
    EXPECT_EQ(stderrOf([&] { ASSERT_EQ(vdgIdle(vdg, &got), 0); }), "");
    ASSERT_TRUE(got);
    // Frames count from 0, and without pacing each vdgIdle finds the next one ready. The world has
    // the full size of the picture, so the whole frame can be compared at once.
    const std::vector<unsigned char> first = qtstandin::testPatternFrame(0);
    EXPECT_EQ(std::memcmp(worldPixels(), first.data(), first.size()), 0);

    ASSERT_EQ(vdgIdle(vdg, &got), 0);
    ASSERT_TRUE(got);
    const std::vector<unsigned char> second = qtstandin::testPatternFrame(1);
    EXPECT_EQ(std::memcmp(worldPixels(), second.data(), second.size()), 0);
    EXPECT_NE(first, second) << "the pattern moves";
}

TEST_F(VdgTest, IdleWithoutAFinishedFrameReportsNothing)
{
    startGrabbing();
    // Held back after the start, so a frame is queued but does not finish. That is an ordinary
    // state: result 0, no message, and got turned from true to false.
    qtstandin::setFramesHeld(true);
    bool got = true;
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(vdgIdle(vdg, &got), 0); }), "");
    EXPECT_FALSE(got);
}

TEST_F(VdgTest, DestinationReceivesThePartOfThePictureInsideItsBounds)
{
    const std::vector<unsigned char> picture = qtstandin::testPatternFrame(0);
    // As top, left, bottom, right: a 320 x 240 part from the middle, one with an odd left edge and
    // the odd width 133, and a 5 pixel wide strip in the last ten rows.
    const std::vector<Rect> parts = {{50, 100, 290, 420}, {3, 101, 13, 234}, {470, 0, 480, 5}};
    for (const Rect& r : parts) {
        SCOPED_TRACE(r.left);
        qtstandin::reset();
        startGrabbing(r);
        bool got = false;
        ASSERT_EQ(vdgIdle(vdg, &got), 0);
        ASSERT_TRUE(got);
        const int w = r.right - r.left;
        const unsigned char* px = worldPixels();
        for (int y = 0; y < r.bottom - r.top; ++y) {
            for (int x = 0; x < w; ++x) {
                const int sx = r.left + x, sy = r.top + y;
                // Finds the source pair that holds pixel sx. With left = 101, world pixel 0 is
                // source pixel 101, the second of the pair at 100, so its luma is pair[3] and must
                // arrive at px[1]. Only luma is compared, because with an odd left edge the pairs
                // of the world and the picture do not line up.
                const unsigned char* pair = &picture[(size_t(sy) * 640 + (sx & ~1)) * 2];
                ASSERT_EQ(px[(y * w + x) * 2 + 1], pair[sx % 2 ? 3 : 1]) << x << "," << y;
            }
        }
        // Each round initialises the same record again, so it is stopped and released first, and
        // then the world it drew into is disposed.
        stderrOf([&] { vdgStopGrabbing(vdg); vdgUninit(vdg); });
        disposeOffscreenGWorld(world);
        world = nullptr;
    }
}

TEST_F(VdgTest, Yuv2FramesAreDecompressedAsYuvu)
{
    // Set before grabbing starts, because the preflight reads the type from the device. The
    // wrapper changes yuv2 to yuvu both in its description and in the sequence it opens, and the
    // picture still arrives unaltered.
    qtstandin::setCompressionType(FOUR_CHAR_CODE("yuv2"));
    startGrabbing();
    EXPECT_EQ(qtstandin::observe().lastDecompressType, FOUR_CHAR_CODE("yuvu"));
    EXPECT_EQ((**vdg->digitizerDesc).cType, FOUR_CHAR_CODE("yuvu"));
    bool got = false;
    ASSERT_EQ(vdgIdle(vdg, &got), 0);
    ASSERT_TRUE(got);
    const std::vector<unsigned char> first = qtstandin::testPatternFrame(0);
    EXPECT_EQ(std::memcmp(worldPixels(), first.data(), first.size()), 0);
}

// One step of vdgIdle that fails, with the code it gives and the text expected.
struct PollFailure {
    const char* name;
    Step step;
    OSErr err;
    const char* message;
    // Whether a frame had been fetched before the failure; vdgIdle reports it even when it returns
    // an error.
    bool got;
};

TEST_F(VdgTest, PollFailuresAreReportedAndReturned)
{
    // Failing to ask for or to queue a frame gives no picture. Failing to decompress or to release
    // comes after the frame was fetched, so got is true there although the result is an error.
    const std::vector<PollFailure> cases = {
        {"done", Step::VDCompressDone, -50,
         "vdigGrab: vdgGetFrame error: not grabbing\nvdigGrab: vdgPoll err=-50\n", false},
        {"queue", Step::VDCompressOneFrameAsync, -51,
         "vdigGrab: VDCompressOneFrameAsync err=-51\nvdigGrab: vdgPoll err=-51\n", false},
        {"decompress", Step::DecompressSequenceFrameWhen, -8960,
         "vdigGrab: DecompressSequenceFrameWhen err=-8960\n"
         "vdigGrab: vdgDecompressionSequenceWhen err=-8960\n",
         true},
        {"release", Step::VDReleaseCompressBuffer, -52,
         "vdigGrab: VDReleaseCompressBuffer err=-52\nvdigGrab: vdgReleaseBuffer err=-52\n", true},
    };
    for (const PollFailure& c : cases) {
        SCOPED_TRACE(c.name);
        qtstandin::reset();
        startGrabbing();
        // Set after startGrabbing, since the start queues a frame too and would otherwise fail
        // itself.
        qtstandin::failStep(c.step, c.err);
        // Starts as the opposite of what is expected, so a call that leaves it alone fails the
        // check.
        bool got = !c.got;
        int result = 0;
        EXPECT_EQ(stderrOf([&] { result = vdgIdle(vdg, &got); }), c.message);
        EXPECT_EQ(result, c.err);
        EXPECT_EQ(got, c.got);
        // The switches are taken back before the release, so that stopping and closing can
        // succeed.
        qtstandin::reset();
        stderrOf([&] { vdgStopGrabbing(vdg); vdgUninit(vdg); });
        disposeOffscreenGWorld(world);
        world = nullptr;
    }
}

TEST_F(VdgTest, PollWhileNotGrabbingIsAnError)
{
    open();
    // Starts as true: the call must clear it also when it is refused.
    bool got = true;
    int result = 0;
    EXPECT_EQ(stderrOf([&] { result = vdgIdle(vdg, &got); }),
              "vdigGrab: vdgGetFrame error: not grabbing\nvdigGrab: vdgPoll err=-2202\n");
    EXPECT_EQ(result, -2202);
    EXPECT_FALSE(got);
}

TEST_F(VdgTest, DecompressionSequenceCanBeRestartedIntoAnotherWorld)
{
    startGrabbing();
    GWorldPtr other = nullptr;
    Rect part = {0, 0, 10, 10};
    ASSERT_EQ(createOffscreenGWorld(&other, k2vuyPixelFormat, &part), 0);
    // Beginning while a sequence is open ends that one first, so the count stays at 1, and
    // grabbing goes on.
    EXPECT_EQ(vdgDecompressionSequenceBegin(vdg, other), 0);
    EXPECT_EQ(qtstandin::observe().openSequences, 1) << "the earlier sequence was ended";
    EXPECT_TRUE(vdgIsGrabbing(vdg));
    EXPECT_EQ(vdgStopGrabbing(vdg), 0);
    // Disposed after the stop, because the running sequence draws into it; the first world is left
    // to TearDown.
    disposeOffscreenGWorld(other);
}

// ---- Offscreen --------------------------------------------------------------

TEST_F(VdgTest, OffscreenStartsBlackAtItsBounds)
{
    // Top 10, left 20, bottom 30, right 60: 40 pixels wide and 20 high, which at two bytes a pixel
    // makes rows of 80 bytes.
    makeWorld({10, 20, 30, 60});
    PixMapHandle pm = GetGWorldPixMap(world);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ((**pm).rowBytes, 80);
    const unsigned char* px = worldPixels();
    // Black in UYVY is luma 0 with neutral chroma 128; zeroed memory would not be black.
    for (int i = 0; i < 40 * 20; ++i) {
        ASSERT_EQ(px[2 * i + 1], 0) << i;
        ASSERT_EQ(px[2 * i], 128) << i;
    }
    CGrafPtr current = nullptr;
    GetGWorld(&current, nullptr);
    EXPECT_EQ(current, nullptr) << "the caller's port is restored";
}

TEST_F(VdgTest, OffscreenFailures)
{
    qtstandin::failStep(Step::QTNewGWorld, -108);
    Rect bounds = {0, 0, 4, 4};
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(createOffscreenGWorld(&world, k2vuyPixelFormat, &bounds), -108); }),
              "vdigGrab: QTNewGWorld: err=-108\n");
    // The pointer stays null on failure, so TearDown has nothing to dispose.
    EXPECT_EQ(world, nullptr);

    qtstandin::reset();
    qtstandin::failStep(Step::LockPixels, -1);
    // Pixels that cannot be locked cost a message only: the call returns 0 and hands out the
    // world, which the caller must still dispose.
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(createOffscreenGWorld(&world, k2vuyPixelFormat, &bounds), 0); }),
              "vdigGrab: createOffscreenGWorld: Can't lock pixels!\n");
    EXPECT_NE(world, nullptr);
}

TEST(VdgPrintError, PrefixesAndFormats)
{
    // Needs no record, so it stands outside the fixture. The prefix is added by printError, the
    // line end comes from the format.
    testing::internal::CaptureStderr();
    printError("%s err=%d\n", "Thing", -7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vdigGrab: Thing err=-7\n");
}

}  // namespace
