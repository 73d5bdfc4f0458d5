// Pixel memory of rasters. Picture-sized blocks are carved from 2 MB-aligned
// chunks that the kernel may back with huge pages and that are faulted in
// with one call, so filling a fresh picture (an import keeps hundreds) costs
// no page fault per 4 KB. Small blocks come from malloc.
#ifndef ZIVO_FRAMES_RASTER_MEMORY_H
#define ZIVO_FRAMES_RASTER_MEMORY_H

#include <cstddef>

// Never null: ends the process with the fatal report when memory runs out.
unsigned char* raster_alloc(std::size_t bytes);
// Accepts null and any block from raster_alloc.
void raster_free(unsigned char* block);

#endif
