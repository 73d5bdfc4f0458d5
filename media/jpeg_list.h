// Names of the files of a numbered JPEG list.
#ifndef ZIVO_MEDIA_JPEG_LIST_H
#define ZIVO_MEDIA_JPEG_LIST_H

#include <string>

// "<base>_<number>.jpg" with the number padded to at least five digits.
std::string jpeg_list_file_name(const char* base, int number);

#endif
