// Directory import and numbered export of JPEG lists.
#include "media/jpeg_list.h"

#include "frames/image.h"
#include "media/jpeg_file.h"
#include "media/media_progress.h"
#include "media/video_encoder.h"

#include <FL/filename.H>

#include <cstdio>
#include <cstring>

std::string jpeg_list_file_name(const char* base, int number)
{
    const int length = std::snprintf(nullptr, 0, "%s_%05d.jpg", base, number);
    std::string name(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&name[0], name.size(), "%s_%05d.jpg", base, number);
    name.pop_back();
    return name;
}

int VideoEncoder::jpg_read(ImgList* list, const char* dir, int /*mode*/)
{
    if (fl_filename_isdir(dir) <= 0) {
        std::printf("Error: jpg_read not reading a directory.\n");
        return 0;
    }
    dirent** entries = nullptr;
    const int count = fl_filename_list(dir, &entries, fl_casenumericsort);

    std::string prefix(dir);
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    for (int i = 0; i < count; ++i) {
        const char* name = entries[i]->d_name;
        const char* ext = fl_filename_ext(name);
        if (std::strcmp(ext, ".JPG") != 0 && std::strcmp(ext, ".jpg") != 0)
            continue;
        const std::string path = prefix + name;
        zivo::Frame* frame = new zivo::Frame(list->width, list->height);
        if (!read_JPEG_into(path.c_str(), frame->GetData(), list->width, list->height)) {
            delete frame;
            continue;  // already reported; the rest of the directory still loads
        }
        imglist_insert(list, imgnode_alloc(frame, 3, 1));
        media_progress_picture_read();
        media_progress_capture_kept();
    }
    if (count > 0)
        fl_filename_free_list(&entries, count);
    return 1;
}

int VideoEncoder::jpg_write(ImgList* list, const char* base, int quality)
{
    Image* scratch = img_create(list->width, list->height);
    int number = 1;
    for (ImgNode* node = list->first; node != nullptr; node = node->next, ++number) {
        const std::string name = jpeg_list_file_name(base, number);
        node->frame->ExtractRGB(scratch->data);
        write_JPEG_file(reinterpret_cast<char*>(scratch->data), list->width, list->height,
                        name.c_str(), quality);
        media_progress_picture_written();
    }
    img_free(scratch);
    return 1;
}
