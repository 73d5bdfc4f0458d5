#include "media/jpeg_input.h"

namespace {
// A capture's JPEG in a few reads, the buffer small beside its picture.
constexpr std::size_t kReadBlock = 256 * 1024;
}  // namespace

JpegInput::JpegInput(std::FILE* file) : file_(file)
{
    if (file_ == nullptr)
        return;
    buffer_.resize(kReadBlock);
    // Before the first read, as stdio asks; on failure its own buffer stays.
    if (std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size()) != 0)
        buffer_.clear();
}

JpegInput::~JpegInput()
{
    if (file_ != nullptr)
        std::fclose(file_);
}
