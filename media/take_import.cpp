#include "media/take_import.h"

#include "frames/memory.h"
#include "media/jpeg_file.h"
#include "media/media_progress.h"

#include <cstdio>
#include <cstring>

bool take_picture_size(const std::string& dir, const TakeList& take, int& width, int& height)
{
    for (const TakeShot& shot : take.shots)
        if (read_JPEG_size((dir + "/" + shot.file).c_str(), width, height))
            return true;
    return false;
}

TakeImport take_import(ImgList* list, const std::string& dir, const TakeList& take)
{
    TakeImport result;
    const long long bytes = 3LL * list->width * list->height;
    for (const TakeShot& shot : take.shots) {
        if (!memory_allows(bytes)) {
            result.full = true;
            std::fprintf(stderr,
                         "Take import stopped: not enough memory for more captures (%d of %zu kept)\n",
                         result.captures, take.shots.size());
            break;
        }
        const std::string path = dir + "/" + shot.file;
        auto* frame = new zivo::Frame(list->width, list->height);
        if (!read_JPEG_into(path.c_str(), frame->GetData(), list->width, list->height)) {
            std::fprintf(stderr, "%s cannot be read: its capture is black\n", path.c_str());
            std::memset(frame->GetData(), 0, static_cast<size_t>(bytes));
            ++result.black;
        }
        imglist_insert(list, imgnode_alloc(frame, 3, shot.duration));
        ++result.captures;
        media_progress_picture_read();
        media_progress_capture_kept();
    }
    return result;
}
