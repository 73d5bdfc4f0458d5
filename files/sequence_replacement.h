// A numbered sequence of files (NAME_00001.ext, NAME_00002.ext, ...) written
// as a whole: the files go to a hidden folder beside their targets and take
// their names only once every one was written. A sequence that fails or is
// given up part way leaves the old files of those names as they were and
// none of its own; a signal removes them too (see temporary_files.h).
#ifndef ZIVO_FILES_SEQUENCE_REPLACEMENT_H
#define ZIVO_FILES_SEQUENCE_REPLACEMENT_H

#include <string>

class SequenceReplacement {
public:
    // Targets base + "_" + number (five digits at least) + ext.
    SequenceReplacement(const std::string& base, const std::string& ext);
    ~SequenceReplacement();
    SequenceReplacement(const SequenceReplacement&) = delete;
    SequenceReplacement& operator=(const SequenceReplacement&) = delete;

    // Makes the hidden folder. False (errno tells why) when the targets'
    // directory takes no new entry.
    bool open();
    // The name file `number` has in the end, and the one it is written by.
    std::string target(long number) const;
    std::string temporary(long number) const;
    // The temporary names as FFmpeg's image2 muxer takes them ("%05d" for
    // the number, any other '%' doubled).
    std::string temporary_pattern() const;
    // Files 1 to `count` may exist now.
    void written(long count);
    // Renames the files written over their targets and removes the folder.
    // False when a rename failed: the files not yet renamed are removed.
    bool commit();

private:
    void discard();

    std::string base_, ext_;
    std::string folder_;  // the hidden folder; empty until open
    long count_ = 0;
};

#endif
