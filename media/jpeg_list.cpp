// Directory import and numbered export of JPEG lists.
#include "media/jpeg_list.h"

#include "files/sequence_replacement.h"
#include "frames/image.h"
#include "media/export_cancel.h"
#include "media/capture_sink.h"
#include "media/jpeg_file.h"
#include "media/jpeg_input.h"
#include "media/media_progress.h"
#include "media/video_encoder.h"

#include <FL/filename.H>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a picture of the directory for reading, or says why not. Only
// regular files: opening a FIFO would wait for a writer forever, and a
// device can be endless. Opened without waiting, then checked.
std::FILE* open_regular_file(const std::string& path)
{
    // O_NONBLOCK matters at this call alone: it lets the opening of a FIFO with no writer return
    // at once.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_JPEG_file: can't open %s\n", path.c_str());
        return nullptr;
    }
    // The descriptor is asked, not the path, so the file checked is the file read even if the name
    // is given to another one meanwhile.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "jpg_read: %s is not a regular file: skipped\n", path.c_str());
        close(fd);
        return nullptr;
    }
    // Clears the one flag and keeps the others, so that later reads block in the usual way.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes both; on failure the descriptor
    // is still this function's to close.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "read_JPEG_file: can't open %s\n", path.c_str());
        close(fd);
    }
    return file;
}

bool is_jpeg_entry(const char* name)
{
    // The comparison is exact: "a.jpg" and "a.JPG" pass, "a.Jpg" and "a.jpeg" do not.
    const char* ext = fl_filename_ext(name);
    return std::strcmp(ext, ".JPG") == 0 || std::strcmp(ext, ".jpg") == 0;
}

}  // namespace

std::string jpeg_list_file_name(const char* base, int number)
{
    // The first call only measures, without the terminating null; one byte is added for it and
    // dropped again at the end. "cap" and 7 give "cap_00007.jpg", 13 characters in a 14-byte
    // buffer; 123456 keeps its six digits.
    const int length = std::snprintf(nullptr, 0, "%s_%05d.jpg", base, number);
    std::string name(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&name[0], name.size(), "%s_%05d.jpg", base, number);
    name.pop_back();
    return name;
}

int VideoEncoder::jpg_read(ImgList* list, const char* dir, int mode)
{
    ListSink sink(list);
    return jpg_read(sink, dir, mode);
}

int VideoEncoder::jpg_read(CaptureSink& sink, const char* dir, int /*mode*/)
{
    if (fl_filename_isdir(dir) <= 0) {
        std::printf("Error: jpg_read not reading a directory.\n");
        return 0;
    }
    dirent** entries = nullptr;
    // Numbers in names sort by value, so a2.jpg comes before a10.jpg. A failed listing gives a
    // negative count: both loops are then empty and the freeing is skipped.
    const int count = fl_filename_list(dir, &entries, fl_casenumericsort);

    std::string prefix(dir);
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    // Counted in a pass of its own so that the total is known before the first picture is
    // reported. Files skipped later are included, so the captures kept can end below it.
    long pictures = 0;
    for (int i = 0; i < count; ++i)
        pictures += is_jpeg_entry(entries[i]->d_name) ? 1 : 0;
    media_progress_expect(pictures);

    const int width = sink.width(), height = sink.height();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = entries[i]->d_name;
        if (!is_jpeg_entry(name))
            continue;
        // A directory can hold more pictures than memory: the import stops
        // with what it has, which stays usable.
        if (!sink.room_for_picture()) {
            std::fprintf(stderr,
                         "JPEG import stopped: not enough memory for more captures (%d captures "
                         "kept)\n",
                         kept);
            break;
        }
        const std::string path = prefix + name;
        // Closes the file on every way out of this round, including the early ones.
        const JpegInput file(open_regular_file(path));
        if (!file)
            continue;  // already reported; the rest of the directory still loads
        // Until put() the frame belongs to this loop, so a failed decoding, which may have left
        // part of a picture in it, deletes it here.
        zivo::Frame* frame = sink.new_frame();
        const bool read = read_JPEG_stream(file.get(), path.c_str(), frame->GetData(), width, height);
        if (!read) {
            delete frame;
            continue;
        }
        media_progress_picture_read();
        // A false result means no further pictures are wanted; this one still counts as kept.
        const bool wanted = sink.put(frame, 3, 1);
        kept += 1;
        media_progress_capture_kept();
        if (!wanted)
            break;
    }
    if (count > 0)
        fl_filename_free_list(&entries, count);
    // Success means the directory was gone through, not that it held pictures: an import that kept
    // none, or stopped for memory, returns 1 too.
    return 1;
}

JpegListWriter::JpegListWriter(const char* base, int quality) : base_(base), quality_(quality) {}

// Defined here, where SequenceReplacement is a complete type, as the unique_ptr member needs for
// destroying it.
JpegListWriter::~JpegListWriter()
{
    if (scratch_ != nullptr)
        img_free(scratch_);
}

bool JpegListWriter::write(const zivo::Frame& frame)
{
    const int w = frame.GetWidth(), h = frame.GetHeight();
    // One scratch picture serves all frames of the same size; a frame of another size replaces it.
    if (scratch_ == nullptr || scratch_->width != w || scratch_->height != h) {
        if (scratch_ != nullptr)
            img_free(scratch_);
        scratch_ = img_create(w, h);
    }
    // Asked before a number is taken or a file begun, so giving up leaves no half-made picture
    // from this call.
    if (export_cancel_requested())
        return false;
    // Opened at the first picture, so a writer that was given none touches no files. A failed
    // opening drops the object again, and finish() then finds nothing to commit.
    if (!files_) {
        files_ = std::make_unique<SequenceReplacement>(base_, ".jpg");
        if (!files_->open()) {
            std::fprintf(stderr, "can't open %s\n", files_->target(1).c_str());
            files_.reset();
            return false;
        }
    }
    // The number is used up and registered before the encoder runs, so a picture that fails
    // halfway is on record as well.
    const int number = number_++;
    const std::string name = files_->temporary(number);
    files_->written(number);
    frame.ExtractRGB(scratch_->data);
    if (!write_JPEG_file(reinterpret_cast<char*>(scratch_->data), w, h, name.c_str(), quality_)) {
        std::fprintf(stderr, "could not write %s\n", files_->target(number).c_str());
        return false;
    }
    media_progress_picture_written();
    return true;
}

bool JpegListWriter::finish()
{
    if (!files_)
        return true;  // nothing was written
    if (!files_->commit()) {
        std::fprintf(stderr, "could not write %s_*.jpg: %s\n", base_.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

int VideoEncoder::jpg_write(ImgList* list, const char* base, int quality)
{
    // Returning early destroys the writer without finish(), so pictures already written do not get
    // their final names. An empty list writes nothing and returns 1.
    JpegListWriter writer(base, quality);
    // A file that cannot be written ends the export: the next ones would
    // fail the same way (a full disk, a missing directory).
    for (ImgNode* node = list->first; node != nullptr; node = node->next)
        if (!writer.write(*node->frame))
            return 0;
    return writer.finish() ? 1 : 0;
}
