// Failures asked for by name, so that a whole program (not only a test
// linked against the stand-in) can meet a failing device.
#include "quicktime_standin/device.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qtstandin {

namespace {

// In the order of Step.
const char* const kStepNames[] = {
    "EnterMovies",
    "SGInitialize",
    "SGSetDataRef",
    "SGNewChannel",
    "SGSetChannelUsage",
    "SGDisposeChannel",
    "CloseGrabber",
    "CloseDigitizer",
    "SGGetVideoCompressor",
    "SGGetFrameRate",
    "VDGetDeviceNameAndFlags",
    "VDGetDataRate",
    "VDGetDigitizerInfo",
    "VDGetMaxSrcRect",
    "VDSetDigitizerRect",
    "VDSetCompressionOnOff",
    "VDSetFrameRate",
    "VDSetCompression",
    "VDGetImageDescription",
    "VDGetDigitizerRect",
    "VDCompressOneFrameAsync",
    "VDCompressDone",
    "VDReleaseCompressBuffer",
    "DecompressSequenceBeginS",
    "DecompressSequenceFrameWhen",
    "CDSequenceEnd",
    "QTNewGWorld",
    "LockPixels",
};
// This checks the number of names only. A step added in the middle of the enum needs its name at
// the same index, because stepNamed() turns the index straight into a Step.
static_assert(sizeof kStepNames / sizeof kStepNames[0] == static_cast<size_t>(Step::Count),
              "one name per step");

// A whole decimal number in [low, high].
bool parseNumber(const std::string& text, long low, long high, long& out)
{
    // strtol would read an empty text as 0 with nothing left over, which would pass for a valid
    // number.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A leftover character, as in "12x", refuses the text. A number too large for long comes back
    // as the limit of long, which the range check then refuses.
    if (*end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Reads one item of the form step=error@frames: "VDCompressDone=-50@30" makes that step return -50
// once 30 frames were delivered. Without the @ part it fails from the start.
bool armItem(Device& d, const std::string& item)
{
    const size_t eq = item.find('=');
    if (eq == std::string::npos)
        return false;
    const Step step = stepNamed(item.substr(0, eq));
    if (step == Step::Count)
        return false;
    std::string err = item.substr(eq + 1), frames = "0";
    const size_t at = err.find('@');
    if (at != std::string::npos) {
        // The frame count has to be taken out before the resize cuts it off.
        frames = err.substr(at + 1);
        err.resize(at);
    }
    // The range is that of a 16-bit OSErr, so the cast below loses nothing. Zero is refused
    // because it equals noErr and would arm no failure.
    long code = 0, after = 0;
    if (!parseNumber(err, -32768, 32767, code) || code == 0 ||
        !parseNumber(frames, 0, 1000000000L, after))
        return false;
    // If a step is named twice, the later item replaces the earlier one.
    d.lateFailures[static_cast<size_t>(step)] = {static_cast<OSErr>(code), static_cast<int>(after)};
    return true;
}

}  // namespace

Step stepNamed(const std::string& name)
{
    for (size_t i = 0; i < static_cast<size_t>(Step::Count); ++i)
        if (name == kStepNames[i])
            return static_cast<Step>(i);
    return Step::Count;
}

void armFailuresFromEnvironment(Device& d)
{
    // The device is passed in because this runs inside its constructor, where device() would
    // re-enter an initialization still in progress.
    const char* value = std::getenv("ZIVO_VDIG_FAIL");
    if (value == nullptr)
        return;
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ','))
        if (!item.empty() && !armItem(d, item))
            std::fprintf(stderr, "video digitizer stand-in: ZIVO_VDIG_FAIL: ignored '%s'\n",
                         item.c_str());
}

}  // namespace qtstandin
