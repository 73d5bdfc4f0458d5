// File tests shared by the commands, the video writer and the plugin host.
#ifndef ZIVO_MEDIA_TEST_FILE_H
#define ZIVO_MEDIA_TEST_FILE_H

// 1 when `path` opens with the fopen `mode` (the file is closed again), else 0.
int test_file(const char* path, const char* mode);

#endif
