// The three-slot ring: its empty and full rules on one thread, and numbered
// pictures moved between a producer and a consumer thread.
#include "capture/ring_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kSlotBytes = 4096;

// Every 4-byte word of the slot holds the sequence number.
void stamp(unsigned char* slot, uint32_t seq)
{
    for (int i = 0; i < kSlotBytes; i += 4)
        std::memcpy(slot + i, &seq, 4);
}

// The slot's number, or UINT32_MAX when its words disagree (torn).
uint32_t read_stamp(const unsigned char* slot)
{
    uint32_t seq;
    std::memcpy(&seq, slot, 4);
    for (int i = 4; i < kSlotBytes; i += 4)
        if (std::memcmp(slot + i, &seq, 4) != 0)
            return UINT32_MAX;
    return seq;
}

TEST(RingBufferTest, HoldsTwoPicturesAndNeverHandsOutTheSlotBeingRead)
{
    RingBuffer ring(kSlotBytes);
    EXPECT_EQ(ring.size(), kSlotBytes);
    EXPECT_EQ(ring.getNextBufferToRead(), nullptr) << "a new ring is empty";

    unsigned char* a = ring.getNextBufferToWrite();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ring.getNextBufferToWrite(), a) << "asking again changes nothing";
    stamp(a, 1);
    ring.writeFinished();
    unsigned char* b = ring.getNextBufferToWrite();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    stamp(b, 2);
    ring.writeFinished();
    EXPECT_EQ(ring.getNextBufferToWrite(), nullptr) << "two waiting: full";

    unsigned char* r = ring.getNextBufferToRead();
    ASSERT_EQ(r, a) << "oldest first";
    EXPECT_EQ(ring.getNextBufferToWrite(), nullptr) << "still full while 1 is being read";
    ring.readFinished();
    unsigned char* c = ring.getNextBufferToWrite();
    ASSERT_NE(c, nullptr) << "a slot came free";
    EXPECT_NE(c, a) << "the slot read last is not handed out";
    EXPECT_NE(c, b);

    EXPECT_EQ(read_stamp(ring.getNextBufferToRead()), 2u);
    ring.readFinished();
    EXPECT_EQ(ring.getNextBufferToRead(), nullptr) << "empty again";

    // The indices wrap around: many rounds keep the same rules.
    for (uint32_t seq = 3; seq < 30; ++seq) {
        unsigned char* w = ring.getNextBufferToWrite();
        ASSERT_NE(w, nullptr);
        stamp(w, seq);
        ring.writeFinished();
        EXPECT_EQ(read_stamp(ring.getNextBufferToRead()), seq);
        ring.readFinished();
    }
}

// A producer and a consumer thread; `lossless` makes the producer wait for
// a free slot instead of dropping. Returns what the consumer received.
std::vector<uint32_t> move_pictures(uint32_t count, bool lossless, uint32_t* dropped)
{
    RingBuffer ring(kSlotBytes);
    std::atomic<bool> done{false};
    uint32_t drops = 0;
    std::thread producer([&] {
        for (uint32_t seq = 1; seq <= count; ++seq) {
            unsigned char* slot = ring.getNextBufferToWrite();
            while (slot == nullptr && lossless) {
                std::this_thread::yield();
                slot = ring.getNextBufferToWrite();
            }
            if (slot == nullptr) {
                drops += 1;
                continue;
            }
            stamp(slot, seq);
            ring.writeFinished();
        }
        done = true;
    });
    std::vector<uint32_t> received;
    for (;;) {
        const bool finished = done;  // read before looking at the ring
        if (const unsigned char* slot = ring.getNextBufferToRead()) {
            received.push_back(read_stamp(slot));
            ring.readFinished();
        } else if (finished) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    *dropped = drops;
    return received;
}

TEST(RingBufferTest, NumberedPicturesCrossThreadsWholeAndInOrder)
{
    constexpr uint32_t kCount = 5000;
    uint32_t dropped = 0;
    const std::vector<uint32_t> all = move_pictures(kCount, true, &dropped);
    ASSERT_EQ(all.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(all[i], i + 1) << "torn or out of order at " << i;

    // Dropping when full, as the capture thread does: what arrives is whole
    // and in order, and only the drops are missing.
    const std::vector<uint32_t> some = move_pictures(kCount, false, &dropped);
    EXPECT_EQ(some.size() + dropped, kCount);
    ASSERT_FALSE(some.empty());
    EXPECT_EQ(some.front(), 1u) << "an empty ring takes the first picture";
    for (size_t i = 1; i < some.size(); ++i) {
        ASSERT_NE(some[i], UINT32_MAX) << "torn picture after " << some[i - 1];
        ASSERT_GT(some[i], some[i - 1]) << "reordered at " << i;
    }
}

}  // namespace
