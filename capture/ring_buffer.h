// Three picture slots between the capture thread (the one producer) and the
// consumer: at most two pictures wait, the slot the consumer took last is
// never handed out for writing. No lock: each side advances its own index
// with a release store after its copy, and reads the other side's index with
// an acquire load, so a slot's bytes are complete before it changes hands.
#ifndef ZIVO_CAPTURE_RING_BUFFER_H
#define ZIVO_CAPTURE_RING_BUFFER_H

#include <atomic>
#include <cstdint>

class RingBuffer {
public:
    // Slots of `size` bytes (none for a size of 0 or less); a failed
    // allocation ends the process with the fatal report.
    explicit RingBuffer(long long size);
    ~RingBuffer();

    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    long long size() const { return bufferSize; }
    static int nextIndex(int i) { return i < 2 ? i + 1 : 0; }

    // Producer side: the slot to fill next, or null when the ring is full;
    // writeFinished publishes it.
    unsigned char* getNextBufferToWrite();
    void writeFinished();

    // Consumer side: the oldest waiting picture, or null when the ring is
    // empty; readFinished hands its slot back.
    unsigned char* getNextBufferToRead();
    void readFinished();

private:
    long long bufferSize;
    unsigned char* buffers[3];
    std::atomic<int8_t> readIndex;   // slot the consumer took last
    std::atomic<int8_t> writeIndex;  // slot the producer filled last
};

#endif
