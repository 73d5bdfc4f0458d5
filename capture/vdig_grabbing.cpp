// Grabbing: preparing the digitizer, the frame loop of queue, poll,
// decompress and release, and stopping.
#include "capture/vdig_grab.h"

namespace {

// The digitizer's description may carry this type; vdgDecompressionSequenceBegin rewrites it to
// kYuvu before it opens the sequence.
constexpr OSType kYuv2 = FOUR_CHAR_CODE("yuv2");
constexpr OSType kYuvu = FOUR_CHAR_CODE("yuvu");

}  // namespace

// Only the capability check ends the preflight early. Each later setting is tried even when the
// one before was refused, with the refusal printed.
int vdgPreflightGrabbing(VdgRecord* vdg)
{
    VideoDigitizerComponent vd = vdg->digitizer;
    DigitizerInfo info = {};
    OSErr err = VDGetDigitizerInfo(vd, &info);
    // Everything below needs a device that hands out compressed frames.
    if (err != noErr || !(info.outputCapabilityFlags & digiOutDoesCompress)) {
        printError("VDGetDigitizerInfo: not a compressed source device.\n");
        // When the info call itself succeeded, err is still noErr, and returning it would report a
        // usable device; digiUnimpErr stands in for the missing capability.
        return err != noErr ? int(err) : int(digiUnimpErr);
    }

    Rect maxRect = {0, 0, 0, 0};
    // Fetched first because the same rectangle serves as the digitizer rectangle and as the bounds
    // for compression below.
    err = VDGetMaxSrcRect(vd, 0, &maxRect);
    if (err != noErr)
        printError("VDGetMaxSrcRect err=%d\n", err);
    err = VDSetDigitizerRect(vd, &maxRect);
    if (err != noErr)
        printError("VDSetDigitizerRect err=%d\n", err);
    // vdgStopGrabbing turns this off again, and vdgStartGrabbing leaves it as it finds it.
    err = VDSetCompressionOnOff(vd, 1);
    if (err != noErr)
        printError("VDSetCompressionOnOff err=%d\n", err);
    err = VDSetFrameRate(vd, 0);
    if (err != noErr)
        printError("VDSetFrameRate err=%d\n", err);
    err = VDSetCompression(vd, 0, 0, &maxRect, 0, 0, 0);
    if (err != noErr)
        printError("VDSetCompression err=%d\n", err);
    VDResetCompressSequence(vd);

    // A repeated preflight (after the settings dialog) replaces the old
    // description instead of losing it.
    if (vdg->digitizerDesc)
        DisposeHandle(reinterpret_cast<Handle>(vdg->digitizerDesc));
    // The record owns this handle. It starts empty and the digitizer sizes and fills it, after the
    // compression settings so that it describes frames made with them.
    vdg->digitizerDesc = reinterpret_cast<ImageDescriptionHandle>(NewHandle(0));
    err = VDGetImageDescription(vd, vdg->digitizerDesc);
    if (err != noErr)
        printError("VDGetImageDescription err=%d\n", err);

    err = VDGetDigitizerRect(vd, &vdg->digitizerRect);
    if (err != noErr)
        printError("VDGetDigitizerRect err=%d\n", err);
    vdg->preflighted = 1;
    return err;
}

int vdgDecompressionSequenceBegin(VdgRecord* vdg, GWorldPtr dest)
{
    // This is the record's own handle, not a copy, so the changed type stays until the next
    // preflight; a second call finds kYuvu and changes nothing.
    ImageDescriptionHandle desc = vdg->digitizerDesc;
    // The decompressor knows this data under the other name.
    if (desc && *desc && (**desc).cType == kYuv2)
        (**desc).cType = kYuvu;
    // A sequence still open from an earlier start would otherwise be lost.
    if (vdg->decompressSeq != 0 && CDSequenceEnd(vdg->decompressSeq) == noErr)
        vdg->decompressSeq = 0;
    // No frame data exists yet, hence the null pointer and zero size; vdgDecompressionSequenceWhen
    // supplies them frame by frame. The destination is fixed here for the whole sequence.
    OSErr err = DecompressSequenceBeginS(&vdg->decompressSeq, desc, nullptr, 0, dest, nullptr,
                                         nullptr, nullptr, 0, nullptr, 0, codecNormalQuality,
                                         bestSpeedCodec);
    if (err != noErr)
        printError("DecompressSequenceBeginS err=%d\n", err);
    return err;
}

int vdgStartGrabbing(VdgRecord* vdg)
{
    if (!vdg->preflighted) {
        printError("vdgStartGrabbing called without previous successful vdgPreflightGrabbing()\n");
        return vdgNotPreflightedErr;
    }
    // Queues the first frame. vdgPoll requests another only after one has arrived, so without this
    // the loop would never get going.
    OSErr err = VDCompressOneFrameAsync(vdg->digitizer);
    if (err != noErr) {
        printError("VDCompressOneFrameAsync err=%d\n", err);
        return err;
    }
    int result = vdgDecompressionSequenceBegin(vdg, vdg->destination);
    if (result != noErr) {
        printError("vdgDecompressionSequenceBegin err=%d\n", result);
        return result;
    }
    // Set last, so vdgPoll refuses to run until a frame is queued and the sequence is open.
    vdg->grabbing = 1;
    return noErr;
}

bool vdgIsGrabbing(VdgRecord* vdg)
{
    return vdg->grabbing != 0;
}

// noErr alone does not mean a frame: the caller must also check the count. With a nonzero count,
// theData points to the digitizer's buffer, which has to go back through vdgReleaseBuffer.
int vdgPoll(VdgRecord* vdg, UInt8* queuedFrameCount, Ptr* theData, long* dataSize,
            UInt8* similarity, TimeRecord* time)
{
    if (!vdg->grabbing) {
        printError("vdgGetFrame error: not grabbing\n");
        return vdgNotReadyErr;
    }
    OSErr err = VDCompressDone(vdg->digitizer, queuedFrameCount, theData, dataSize, similarity,
                               time);
    if (err != noErr) {
        printError("vdgGetFrame error: not grabbing\n");
        return err;
    }
    // Nothing finished yet, which is normal. The earlier request is still pending, so no second
    // one is queued.
    if (*queuedFrameCount == 0)
        return noErr;
    // The next frame is captured while this one is decompressed.
    err = VDCompressOneFrameAsync(vdg->digitizer);
    if (err != noErr) {
        printError("VDCompressOneFrameAsync err=%d\n", err);
        return err;
    }
    return noErr;
}

int vdgDecompressionSequenceWhen(VdgRecord* vdg, Ptr theData, long dataSize)
{
    CodecFlags outFlags = 0;
    // With no completion routine the call is synchronous, which lets vdgIdle release the buffer as
    // soon as it returns.
    OSErr err = DecompressSequenceFrameWhen(vdg->decompressSeq, theData, dataSize, 0, &outFlags,
                                            nullptr, nullptr);
    if (err != noErr)
        printError("DecompressSequenceFrameWhen err=%d\n", err);
    return err;
}

int vdgReleaseBuffer(VdgRecord* vdg, Ptr theData)
{
    OSErr err = VDReleaseCompressBuffer(vdg->digitizer, theData);
    if (err != noErr)
        printError("VDReleaseCompressBuffer err=%d\n", err);
    return err;
}

// *got tells whether a frame arrived, not whether it was drawn. If decompression fails with -50
// and the release succeeds, *got is true and the result is -50.
int vdgIdle(VdgRecord* vdg, bool* got)
{
    *got = false;
    UInt8 count = 0;
    Ptr data = nullptr;
    long size = 0;
    UInt8 similarity = 0;
    TimeRecord time = {0, 0, nullptr};
    int err = vdgPoll(vdg, &count, &data, &size, &similarity, &time);
    if (err != noErr) {
        printError("vdgPoll err=%d\n", err);
        return err;
    }
    if (count == 0)
        return noErr;

    *got = true;
    // Kept apart from err so that a failure here does not skip the release. If both fail, the
    // release error is returned and this one is only printed.
    const int decompressErr = vdgDecompressionSequenceWhen(vdg, data, size);
    if (decompressErr != noErr)
        printError("vdgDecompressionSequenceWhen err=%d\n", decompressErr);
    err = vdgReleaseBuffer(vdg, data);
    if (err != noErr) {
        printError("vdgReleaseBuffer err=%d\n", err);
        return err;
    }
    // The buffer is back either way; a frame that did not decompress is not
    // a new picture in the destination.
    return decompressErr;
}

int vdgDecompressionSequenceEnd(VdgRecord* vdg)
{
    if (vdg->decompressSeq == 0) {
        printError("vdgDestroyDecompressionSequence NULL sequence\n");
        return vdgNotReadyErr;
    }
    // On failure the sequence number is kept, so a later end or begin can try to close it again.
    OSErr err = CDSequenceEnd(vdg->decompressSeq);
    if (err != noErr) {
        printError("CDSequenceEnd err=%d\n", err);
        return err;
    }
    vdg->decompressSeq = 0;
    return noErr;
}

// Every step runs whatever the one before returned. With no sequence open the result is
// vdgNotReadyErr, yet grabbing is still cleared and vdgPoll refuses from then on.
int vdgStopGrabbing(VdgRecord* vdg)
{
    OSErr err = VDSetCompressionOnOff(vdg->digitizer, 0);
    if (err != noErr)
        printError("VDSetCompressionOnOff err=%d\n", err);
    const int result = vdgDecompressionSequenceEnd(vdg);
    if (result != noErr)
        printError("vdgDecompressionSequenceEnd err=%d\n", result);
    vdg->grabbing = 0;
    return result;
}
