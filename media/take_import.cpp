/*
 * Feeds the JPEGs of a take into a capture sink one at a time; a caller with a list gets the same
 * loop through a ListSink. For each shot the loop asks the sink for room, takes a frame from it,
 * fills the frame and puts it back with the shot's duration. Pictures of a turned take pass
 * through one scratch buffer that all shots share.
 */
#include "media/take_import.h"

#include "media/capture_sink.h"
#include "media/jpeg_file.h"
#include "media/media_progress.h"
#include "media/picture_orientation.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

bool take_picture_size(const std::string& dir, const TakeList& take, int& width, int& height)
{
    for (const TakeShot& shot : take.shots)
        if (read_JPEG_size((dir + "/" + shot.file).c_str(), width, height)) {
            // The size read is the stored file's: 1920 x 1080 in a take turned 90 degrees comes
            // out as 1080 x 1920.
            if (orientation_swaps_sides(orientation_of_turn(take.rotation)))
                std::swap(width, height);
            return true;
        }
    return false;
}

TakeImport take_import(ImgList* list, const std::string& dir, const TakeList& take)
{
    ListSink sink(list);
    return take_import(sink, dir, take);
}

TakeImport take_import(CaptureSink& sink, const std::string& dir, const TakeList& take)
{
    TakeImport result;
    const int width = sink.width(), height = sink.height();
    const size_t bytes = size_t(3) * width * height;
    // A turned take: each file read at the size that turns into the sink's.
    const int turn = orientation_of_turn(take.rotation);
    const bool swap = orientation_swaps_sides(turn);
    const int stored_w = swap ? height : width, stored_h = swap ? width : height;
    // Orientation 1 means no turn: pictures are then decoded straight into the sink's frame and
    // this stays empty. Swapped sides need the same number of bytes.
    std::vector<unsigned char> stored(turn != 1 ? bytes : 0);
    media_progress_expect(static_cast<long>(take.shots.size()));
    for (const TakeShot& shot : take.shots) {
        if (!sink.room_for_picture()) {
            result.full = true;
            std::fprintf(stderr,
                         "Take import stopped: not enough memory for more captures (%d of %zu kept)\n",
                         result.captures, take.shots.size());
            break;
        }
        const std::string path = dir + "/" + shot.file;
        zivo::Frame* frame = sink.new_frame();
        unsigned char* into = turn != 1 ? stored.data() : frame->GetData();
        if (!read_JPEG_into(path.c_str(), into, stored_w, stored_h)) {
            std::fprintf(stderr, "%s cannot be read: its capture is black\n", path.c_str());
            // A failed read may leave the frame untouched or half filled, so all of it is cleared.
            std::memset(frame->GetData(), 0, bytes);
            ++result.black;
        } else if (turn != 1) {
            orient_rgb(stored.data(), stored_w, stored_h, turn, frame->GetData());
        }
        media_progress_picture_read();
        const bool wanted = sink.put(frame, 3, shot.duration);
        ++result.captures;
        media_progress_capture_kept();
        // The capture just put is already counted, and `full` stays false: this stop is the sink's
        // choice.
        if (!wanted)
            break;
    }
    return result;
}
