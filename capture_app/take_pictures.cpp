/*
 * Carries pictures between the animation in memory and the JPEG files of the take. Loading makes
 * one node per listed capture, even for an unreadable file, because saving finds new captures by
 * comparing the two counts. Saving writes the new pictures under temporary names first and then
 * hands them all to take_apply as one change. If a step fails, the temporary files and the new
 * nodes both go, so animation and take match again. errno is kept across the messages and the
 * cleanup for the caller to read.
 */
#include "capture_app/take_pictures.h"
#include "files/printable_text.h"

#include "files/file_errors.h"
#include "files/file_paths.h"
#include "take/take_changes.h"
#include "media/jpeg_file.h"
#include "media/rgb_fit.h"
#include "media/turned_picture.h"
#include "texts/station_texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Counts from 1, as capture numbers do; null when the list is shorter than that.
ImgNode* node_at(ImgList* list, int number)
{
    ImgNode* node = list->first;
    for (int i = 1; node != nullptr && i < number; ++i)
        node = node->next;
    return node;
}

bool has_size(const zivo::Frame& frame, int width, int height)
{
    return frame.GetWidth() == width && frame.GetHeight() == height;
}

// The picture a new capture's file holds: the capture itself, or at the
// take's larger size the full picture given for it, or the capture scaled
// up to that size into `scaled`.
const zivo::Frame* take_file_picture(const Take& take, const zivo::Frame& capture,
                                     const zivo::Frame* full, std::unique_ptr<zivo::Frame>& scaled)
{
    // A take without a size of its own stores captures as they come.
    const int w = take.picture_width, h = take.picture_height;
    if (w <= 0 || h <= 0 || has_size(capture, w, h))
        return &capture;
    // The full picture is used only at exactly the take's size; otherwise the capture itself is
    // scaled.
    if (full != nullptr && has_size(*full, w, h))
        return full;
    // The result may point into scaled, which the caller owns and must keep until the picture is
    // written.
    scaled = std::make_unique<zivo::Frame>(w, h);
    ffmpeg::FrameScaler scaler;
    if (!scale_rgb(scaler, capture.GetData(), capture.GetWidth(), capture.GetHeight(),
                   scaled->GetData(), w, h)) {
        std::fprintf(stderr, "Cannot scale a capture to %dx%d: written at %dx%d\n", w, h,
                     capture.GetWidth(), capture.GetHeight());
        return &capture;
    }
    return scaled.get();
}

}  // namespace

// For take_00003.jpg and process 4242 the temporary name is .take_00003.jpg.4242.tmp, in the same
// folder, so that taking the final name is a plain rename.
bool write_take_picture(const zivo::Frame& frame, const std::string& path)
{
    const std::string dir = path_directory(path);
    // Hidden and not ending in .jpg: neither a take nor an import sees it.
    const std::string temp = dir + "/." + path_file_name(path) + "." + std::to_string(getpid()) + ".tmp";
    // Complete and on disk, or not there at all.
    errno = 0;
    if (!write_JPEG_file(reinterpret_cast<char*>(frame.GetData()), frame.GetWidth(),
                         frame.GetHeight(), temp.c_str(), kTakeQuality)) {
        // Saved because fprintf may change errno, which callers read for the reason.
        const int err = errno;
        std::fprintf(stderr, "Cannot write %s\n", printable(path).c_str());
        errno = err;
        return false;
    }
    // If the name is taken, the file there stays and the temporary one is removed.
    if (const int err = take_move_no_replace(temp, path)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", printable(path).c_str(), std::strerror(err));
        ::unlink(temp.c_str());
        errno = err;
        return false;
    }
    sync_directory(dir);
    return true;
}

void load_take(ImgList* list, const Take& take)
{
    for (const TakeShot& shot : take.shots) {
        const std::string path = take.dir + "/" + shot.file;
        auto* frame = new zivo::Frame(list->width, list->height);
        if (!read_JPEG_fitted_turned(path.c_str(), frame->GetData(), list->width, list->height,
                                     take.rotation)) {
            std::fprintf(stderr, "%s cannot be read: its capture is black\n",
                         printable(path).c_str());
            std::memset(frame->GetData(), 0, size_t(list->width) * list->height * 3);
        }
        // Going to the end before each insert keeps the captures in the take's order.
        imglist_go_to_end(list);
        imglist_insert(list, imgnode_alloc(frame, 3, shot.duration));
    }
}

namespace {

// A deep copy, three bytes per pixel, that outlives the node it came from.
std::unique_ptr<zivo::Frame> copy_of(const zivo::Frame& frame)
{
    auto copy = std::make_unique<zivo::Frame>(frame.GetWidth(), frame.GetHeight());
    std::memcpy(copy->GetData(), frame.GetData(), size_t(frame.GetWidth()) * frame.GetHeight() * 3);
    return copy;
}

}  // namespace

bool save_new_captures(Take& take, ImgList* list, int after, const zivo::Frame* full,
                       std::string& why, std::vector<UnsavedCapture>* unsaved)
{
    const int saved = int(take.shots.size());
    // The animation holds the take's captures plus the new ones, so the difference is the number
    // of new ones. With 5 saved, 7 in the list and after = 3, the new ones are nodes 4 and 5.
    const int fresh = imglist_getTotalFrames(list) - saved;
    if (fresh <= 0)
        return true;
    // Out of range, such as the default -1, means after the last saved capture.
    if (after < 0 || after > saved)
        after = saved;
    std::vector<TakeNewCapture> captures;
    // Undoes an attempt that failed. The pictures are copied for unsaved before
    // imglist_removeInRange takes their nodes away, and all the new captures leave, also those
    // whose files were written.
    auto forget = [&] {
        for (const TakeNewCapture& c : captures)
            ::unlink(c.temp.c_str());
        for (int i = 0; unsaved != nullptr && i < fresh; ++i) {
            const ImgNode* node = node_at(list, after + 1 + i);
            UnsavedCapture kept;
            kept.shown = copy_of(*node->frame);
            if (fresh == 1 && full != nullptr)
                kept.file = copy_of(*full);
            kept.duration = node->duration;
            unsaved->push_back(std::move(kept));
        }
        imglist_removeInRange(list, after + 1, after + fresh);
        imglist_go_to_frame(list, after);
    };
    for (int i = 0; i < fresh; ++i) {
        ImgNode* node = node_at(list, after + 1 + i);
        std::unique_ptr<zivo::Frame> scaled;
        const zivo::Frame* picture =
            take_file_picture(take, *node->frame, fresh == 1 ? full : nullptr, scaled);
        // Numbers run on from next_number, one for each new capture.
        const std::string temp = take_temporary_path(take, take_shot_name(take.next_number + i));
        // A turned take's files keep the camera's own orientation.
        std::unique_ptr<zivo::Frame> stored;
        // stored is declared outside this block because picture points into it until the file is
        // written.
        if (take.rotation != 0) {
            int sw = 0, sh = 0;
            turned_size(picture->GetWidth(), picture->GetHeight(), take.rotation, sw, sh);
            stored = std::make_unique<zivo::Frame>(sw, sh);
            unturn_rgb(picture->GetData(), picture->GetWidth(), picture->GetHeight(), take.rotation,
                       stored->GetData());
            picture = stored.get();
        }
        // Cleared so that an older error is not given as the reason.
        errno = 0;
        if (!write_JPEG_file(reinterpret_cast<char*>(picture->GetData()), picture->GetWidth(),
                             picture->GetHeight(), temp.c_str(), kTakeQuality)) {
            const int err = errno;
            std::fprintf(stderr, "Cannot write %s\n", printable(temp).c_str());
            why = texts::format(texts::picture_not_written, file_error_text(err));
            forget();
            errno = err;
            return false;
        }
        // Only files written in full are noted here for forget() to unlink.
        captures.push_back({temp, node->duration});
    }
    if (!take_apply(take, take_edit_capture(take, size_t(after), captures), why)) {
        const int err = errno;
        forget();
        // A failure that left errno at 0 is passed on as EIO, so the caller does not read it as no
        // error.
        errno = err != 0 ? err : EIO;
        return false;
    }
    return true;
}

// For callers that need only success or failure: the reason is dropped and, with no unsaved list
// given, captures that fail are not kept.
bool save_new_captures(Take& take, ImgList* list, int after, const zivo::Frame* full)
{
    std::string why;
    return save_new_captures(take, list, after, full, why);
}
