/*
 * Brings a sound file into a take by way of a temporary copy. The source is opened and its size
 * and header are looked at first, then it is copied under a temporary name, the copy is checked,
 * and a take change is asked to adopt it. Each failure after the copy is made removes it and
 * leaves the reason in `why`. The path functions at the end turn the take's sound entry into a
 * file name for players.
 */
#include "media/take_sound.h"

#include "files/file_errors.h"
#include "media/sound_reader.h"
#include "take/take_io.h"
#include "texts/media_texts.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string extension_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/voice" has no extension, while
    // "a.b/voice.wav" gives ".wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot);
}

// Copies the open `in` into `temp`, synced: 0, or the errno (nothing left).
int copy_into(int in, const std::string& temp)
{
    // O_EXCL makes the open fail when the name already exists, and the early return then leaves
    // that file alone.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return errno;
    std::vector<char> block(1 << 20);
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        // A write may take only part of the block, so `done` moves on by what was taken; an
        // interrupted write changes nothing and is tried again.
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, block.data() + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                err = errno;
            else if (w > 0)
                done += w;
        }
        if (err != 0)
            break;
    }
    if (err == 0 && fsync(out) != 0)
        err = errno;
    // A close can report a late write error, but it must not hide an earlier one.
    if (::close(out) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(temp.c_str());
    return err;
}

}  // namespace

bool take_sound_import(Take& take, TakeHistory& history, const std::string& source, int start,
                       const TakeView& view, std::string& why)
{
    why.clear();
    const int in = sound_open_regular(source, why);
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0 || st.st_size > kTakeSoundMaxBytes) {
        ::close(in);
        why = texts::tr(texts::sound_too_large_for_take);
        return false;
    }
    // A look at the header before copying: a file that says it lasts ten
    // hours is refused before it fills the disk.
    {
        SoundReader header;
        if (!header.open(source, why)) {
            ::close(in);
            return false;
        }
    }
    const std::string name = take_sound_name(take, extension_of(source));
    if (name.empty()) {
        ::close(in);
        why = texts::tr(texts::sound_no_free_name);
        return false;
    }
    const std::string temp = take_temporary_path(take, name);
    const int err = copy_into(in, temp);
    ::close(in);
    if (err != 0) {
        why = texts::format(texts::sound_not_copied, file_error_text(err));
        return false;
    }
    // The copy is what the take will play: it is the one checked, whole.
    double seconds = 0;
    if (!sound_file_check(temp, seconds, why)) {
        ::unlink(temp.c_str());
        return false;
    }
    TakeSound sound{name, start, true};
    // The change is given the temporary path along with the final name, so the copy must still
    // exist here.
    if (!take_change(take, history, take_edit_sound(take, sound, temp), view, view, why)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string take_sound_path(const std::string& dir, const TakeSound& sound)
{
    return sound.file.empty() || !sound.on ? "" : dir + "/" + sound.file;
}

std::string take_sound_path(const Take& take)
{
    return take_sound_path(take.dir, take.sound);
}
