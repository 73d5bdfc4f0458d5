/*
 * The two indexes name the slot filled last and the slot taken last, and from them alone the ring
 * tells its state: equal indexes mean empty, a writer one step behind the reader means full. Each
 * side asks for a slot, copies, then calls its finishing method.
 */
#include "capture/ring_buffer.h"

#include "frames/memory.h"

#include <cstddef>
#include <new>

RingBuffer::RingBuffer(long long size) : bufferSize(size), readIndex(0), writeIndex(0)
{
    for (unsigned char*& slot : buffers) {
        slot = new (std::nothrow) unsigned char[size > 0 ? size_t(size) : 0];
        // A size of 0 still yields a non-null array, so only a real allocation failure gets here.
        if (slot == nullptr)
            error("can't alloc space for the camera pictures");
    }
}

RingBuffer::~RingBuffer()
{
    for (unsigned char* slot : buffers)
        delete[] slot;
}

unsigned char* RingBuffer::getNextBufferToWrite()
{
    // Only this side writes writeIndex: its own value needs no ordering.
    const int n = nextIndex(writeIndex.load(std::memory_order_relaxed));
    // With readIndex 0 and writeIndex 2 the next slot is 0, still the consumer's, so the ring is
    // full.
    if (n == readIndex.load(std::memory_order_acquire))
        return nullptr;
    return buffers[n];
}

// Call only after getNextBufferToWrite gave a slot: nothing is checked here, and stepping onto
// readIndex would make a full ring look empty.
void RingBuffer::writeFinished()
{
    const int n = nextIndex(writeIndex.load(std::memory_order_relaxed));
    writeIndex.store(static_cast<int8_t>(n), std::memory_order_release);
}

unsigned char* RingBuffer::getNextBufferToRead()
{
    const int r = readIndex.load(std::memory_order_relaxed);
    if (r == writeIndex.load(std::memory_order_acquire))
        return nullptr;
    return buffers[nextIndex(r)];
}

// Call only after getNextBufferToRead gave a slot: on an empty ring this would step past
// writeIndex and make old slots look like waiting pictures.
void RingBuffer::readFinished()
{
    const int n = nextIndex(readIndex.load(std::memory_order_relaxed));
    readIndex.store(static_cast<int8_t>(n), std::memory_order_release);
}
