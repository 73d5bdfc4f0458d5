/*
 * Writes a numbered run of files into a unique folder beside the targets, then renames them one by
 * one into place. open() comes first, since the temporary names are built from the folder it
 * makes. written() raises the highest number that may exist, and commit() and discard() both walk
 * from 1 by it. A non-empty folder_ marks a run in progress; ending the run empties it, so the
 * destructor does nothing after a commit.
 */
#include "files/sequence_replacement.h"

#include "files/file_paths.h"
#include "files/temporary_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <unistd.h>

namespace {

std::string numbered(const std::string& head, long number, const std::string& ext)
{
    char digits[32];
    // The width is a minimum: 7 gives "_00007" and 123456 gives "_123456".
    std::snprintf(digits, sizeof digits, "_%05ld", number);
    return head + digits + ext;
}

std::string doubled_percent(const std::string& s)
{
    std::string out;
    // "a%b" becomes "a%%b", which a printf-style pattern reads back as the literal name.
    for (char c : s) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

// The pictures are named by the target's name inside the folder, so that
// what a writer says about a file names the picture it was writing.
std::string name_in(const std::string& folder, const std::string& base)
{
    return folder + "/" + path_file_name(base);
}

// Some encoders run a few pictures ahead of the count the writer knows.
const long kAhead = 64;

}  // namespace

SequenceReplacement::SequenceReplacement(const std::string& base, const std::string& ext)
    : base_(base), ext_(ext)
{
}

SequenceReplacement::~SequenceReplacement()
{
    discard();
}

bool SequenceReplacement::open()
{
    discard();
    std::string name = path_file_name(base_);
    // The folder name adds 8 bytes to this one, a dot and ".XXXXXX". A name too near the file
    // system's limit gives way to a short one, or mkdtemp would fail.
    if (name.size() > NAME_MAX - 16)
        name = "zivo";
    std::string folder = path_directory(base_) + "/." + name + ".XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs the string's own buffer.
    if (mkdtemp(&folder[0]) == nullptr)
        return false;
    folder_ = folder;
    count_ = 0;
    temporary_sequence_add(folder_.c_str(), path_file_name(base_).c_str(), ext_.c_str());
    return true;
}

std::string SequenceReplacement::target(long number) const
{
    return numbered(base_, number, ext_);
}

std::string SequenceReplacement::temporary(long number) const
{
    return numbered(name_in(folder_, base_), number, ext_);
}

std::string SequenceReplacement::temporary_pattern() const
{
    return doubled_percent(name_in(folder_, base_)) + "_%05d" + doubled_percent(ext_);
}

void SequenceReplacement::written(long count)
{
    // The count only grows, so a late, smaller report cannot shrink the range that discard()
    // cleans.
    if (count > count_) {
        count_ = count;
        temporary_sequence_count(count);
    }
}

bool SequenceReplacement::commit()
{
    if (folder_.empty())
        return false;
    for (long i = 1; i <= count_; ++i) {
        const std::string from = temporary(i);
        if (access(from.c_str(), F_OK) != 0)
            continue;  // an encoder that wrote fewer files than pictures
        if (std::rename(from.c_str(), target(i).c_str()) != 0) {
            // The unlink and rmdir calls in discard() may change errno, and the caller needs the
            // rename's reason.
            const int saved = errno;
            discard();
            errno = saved;
            return false;
        }
    }
    rmdir(folder_.c_str());
    temporary_sequence_remove();
    sync_directory(path_directory(base_));
    folder_.clear();
    return true;
}

void SequenceReplacement::discard()
{
    if (folder_.empty())
        return;
    // With count_ at 10 this tries 1 to 74; unlinking a name that does not exist merely fails.
    for (long i = 1; i <= count_ + kAhead; ++i)
        unlink(temporary(i).c_str());
    rmdir(folder_.c_str());
    temporary_sequence_remove();
    folder_.clear();
}
