// The video import on arbitrary bytes, with memory for a fixed number of
// captures only: the import must stop there instead of keeping more.
#include "frames/memory.h"
#include "fuzz/scratch_file.h"
#include "media/video_encoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const int kWidth = 160, kHeight = 120;
// Captures one input may keep; memory "runs short" after that.
const int kCaptureBudget = 16;
int memory_checks = 0;

long long budgeted_memory()
{
    return ++memory_checks <= kCaptureBudget ? 1LL << 40 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    memory_set_probe(budgeted_memory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzsupport::write_scratch_file(data, size);
    if (path == nullptr)
        return 0;
    memory_checks = 0;
    ImgList* list = imglist_alloc(kWidth, kHeight);
    VideoEncoder().avi_read(list, path, 0);
    if (imglist_getTotalFrames(list) > kCaptureBudget) {
        std::fprintf(stderr, "the import kept %d captures with memory for %d\n",
                     imglist_getTotalFrames(list), kCaptureBudget);
        std::abort();
    }
    imglist_dispose(list);
    return 0;
}
