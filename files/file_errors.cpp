/*
 * Turns an errno value into a text for the user, giving related values one text and falling back
 * to strerror for the rest.
 */
#include "files/file_errors.h"

#include "texts/take_texts.h"

#include <cerrno>
#include <cstring>

std::string file_error_text(int err)
{
    switch (err) {
    case ENOSPC:
    // A used-up quota reads as a full disk.
    case EDQUOT:
        return texts::tr(texts::file_error_disk_full);
    case EACCES:
    case EPERM:
        return texts::tr(texts::file_error_no_permission);
    case EROFS:
        return texts::tr(texts::file_error_read_only_disk);
    case ENOENT:
        return texts::tr(texts::file_error_not_found);
    case ENOTDIR:
        return texts::tr(texts::file_error_not_a_folder);
    case EEXIST:
        return texts::tr(texts::file_error_name_taken);
    case EIO:
        return texts::tr(texts::file_error_disk_io);
    case EFBIG:
        return texts::tr(texts::file_error_too_large);
    case ENAMETOOLONG:
        return texts::tr(texts::file_error_name_too_long);
    case EMFILE:
    case ENFILE:
        return texts::tr(texts::file_error_too_many_open);
    case ENOMEM:
        return texts::tr(texts::out_of_memory);
    // strerror would describe 0 as a success, which cannot be the reason for a failure.
    case 0:
        return texts::tr(texts::file_error_unknown);
    default:
        // Copied into the returned string, so a later strerror call cannot change it.
        return std::strerror(err);
    }
}
