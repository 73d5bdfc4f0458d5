/*
 * Reduces an RGB picture to palette indices. quantize_rgb first tries exact_palette, which gives
 * up at the 257th colour. Failing that, it gathers the pixels into a histogram of coarse colour
 * bins, median_cut divides the used bins into at most 256 boxes, and each box's mean colour
 * becomes a palette entry. Each used bin is then matched to its nearest entry once, so that the
 * last pass over the pixels is a table lookup.
 */
#include "media/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kColours = 256;
constexpr int kBins = 1 << 15;  // five bits a channel

inline uint32_t rgb_of(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Colours that differ only in the low three bits of a channel share a bin: (255, 128, 7) becomes
// 31, 16, 0, which is bin 32256.
inline int bin_of(const uint8_t* p)
{
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
}

inline uint32_t opaque(uint32_t rgb)
{
    return 0xff000000u | rgb;
}

// Pictures of few colours (flat drawings, titles, tests) lose nothing.
bool exact_palette(const uint8_t* rgb, int width, int height, int stride,
                   std::unordered_map<uint32_t, uint8_t>& index_of)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgb + size_t(y) * stride;
        // No packed colour has its top byte set, so the first pixel of a row always differs. Runs
        // of one colour then skip the hash lookup.
        uint32_t last = 0xffffffffu;
        for (int x = 0; x < width; ++x, p += 3) {
            const uint32_t c = rgb_of(p);
            if (c == last)
                continue;
            last = c;
            if (index_of.count(c) == 0) {
                // Tested only for a new colour, so a picture of exactly 256 passes. Indices are
                // given in order of appearance, 0 to 255.
                if (int(index_of.size()) == kColours)
                    return false;
                index_of.emplace(c, uint8_t(index_of.size()));
            }
        }
    }
    return true;
}

// The sums keep the full eight-bit values, so means taken from them are finer than the bins
// themselves.
struct Bin {
    uint32_t count = 0;
    uint64_t sum[3] = {0, 0, 0};
};

// A box of histogram bins, split at the median of its widest channel.
struct Box {
    std::vector<int> bins;
    uint64_t pixels = 0;
    int widest = 0;  // channel
    int span = 0;    // of that channel, in bins
};

int channel(int bin, int c)
{
    return (bin >> (10 - 5 * c)) & 31;
}

// Must be called again whenever the box's bins change. The comparison is strict, so equal ranges
// go to the earlier channel.
void measure(Box& box)
{
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (int b : box.bins)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channel(b, c));
            hi[c] = std::max(hi[c], channel(b, c));
        }
    box.widest = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[box.widest] - lo[box.widest])
            box.widest = c;
    box.span = hi[box.widest] - lo[box.widest];
}

std::vector<Box> median_cut(const std::vector<Bin>& hist)
{
    std::vector<Box> boxes(1);
    for (int b = 0; b < kBins; ++b)
        if (hist[size_t(b)].count != 0) {
            boxes[0].bins.push_back(b);
            boxes[0].pixels += hist[size_t(b)].count;
        }
    measure(boxes[0]);
    while (int(boxes.size()) < kColours) {
        // The box with the most pixels spread over the widest range.
        int pick = -1;
        uint64_t best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // 500 pixels over a span of 10 weigh 5000 and are split before 1000 pixels over a span
            // of 4.
            const uint64_t weight = boxes[i].pixels * uint64_t(boxes[i].span);
            if (boxes[i].bins.size() > 1 && boxes[i].span > 0 && weight > best)
                best = weight, pick = int(i);
        }
        // Each box is down to a single bin, which happens when fewer than 256 bins are used; the
        // palette is then shorter.
        if (pick < 0)
            break;
        Box& box = boxes[size_t(pick)];
        const int c = box.widest;
        std::sort(box.bins.begin(), box.bins.end(),
                  [c](int a, int b) { return channel(a, c) < channel(b, c); });
        // The cut falls where half the pixels have been seen. Starting at 1 and stopping at size -
        // 1 keeps both halves filled: bins of 1, 1 and 6 pixels run to the end and are cut at 2,
        // leaving the 6 by itself.
        uint64_t seen = 0;
        size_t cut = 1;
        for (; cut < box.bins.size(); ++cut) {
            seen += hist[size_t(box.bins[cut - 1])].count;
            if (seen * 2 >= box.pixels)
                break;
        }
        cut = std::min(cut, box.bins.size() - 1);
        Box upper;
        upper.bins.assign(box.bins.begin() + long(cut), box.bins.end());
        box.bins.resize(cut);
        box.pixels = 0;
        for (int b : box.bins)
            box.pixels += hist[size_t(b)].count;
        for (int b : upper.bins)
            upper.pixels += hist[size_t(b)].count;
        measure(box);
        measure(upper);
        // Comes last, since growing the vector may move its elements and leave `box` dangling.
        boxes.push_back(std::move(upper));
    }
    return boxes;
}

}  // namespace

int quantize_rgb(const uint8_t* rgb, int width, int height, int rgb_stride, uint8_t* indices,
                 int index_stride, uint32_t* palette)
{
    // Done before any return, so even an empty picture gets a fully defined palette.
    std::fill(palette, palette + kColours, 0xff000000u);
    if (width <= 0 || height <= 0)
        return 0;

    std::unordered_map<uint32_t, uint8_t> index_of;
    if (exact_palette(rgb, width, height, rgb_stride, index_of)) {
        for (const auto& entry : index_of)
            palette[entry.second] = opaque(entry.first);
        for (int y = 0; y < height; ++y) {
            const uint8_t* p = rgb + size_t(y) * rgb_stride;
            uint8_t* out = indices + size_t(y) * index_stride;
            for (int x = 0; x < width; ++x, p += 3)
                out[x] = index_of[rgb_of(p)];
        }
        return int(index_of.size());
    }

    std::vector<Bin> hist(kBins);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgb + size_t(y) * rgb_stride;
        for (int x = 0; x < width; ++x, p += 3) {
            Bin& bin = hist[size_t(bin_of(p))];
            ++bin.count;
            for (int c = 0; c < 3; ++c)
                bin.sum[c] += p[c];
        }
    }
    const std::vector<Box> boxes = median_cut(hist);
    std::array<int, 3> entries[kColours];
    for (size_t i = 0; i < boxes.size(); ++i) {
        uint64_t sum[3] = {0, 0, 0};
        for (int b : boxes[i].bins)
            for (int c = 0; c < 3; ++c)
                sum[c] += hist[size_t(b)].sum[c];
        // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4. The divisor
        // is never zero, as boxes hold only used bins.
        for (int c = 0; c < 3; ++c)
            entries[i][size_t(c)] = int((sum[c] + boxes[i].pixels / 2) / boxes[i].pixels);
        palette[i] = opaque(uint32_t(entries[i][0]) << 16 | uint32_t(entries[i][1]) << 8 |
                            uint32_t(entries[i][2]));
    }

    // Each used bin's nearest entry, measured from the bin's own mean colour.
    std::vector<uint8_t> nearest(kBins, 0);
    for (int b = 0; b < kBins; ++b) {
        const Bin& bin = hist[size_t(b)];
        if (bin.count == 0)
            continue;
        int mean[3];
        for (int c = 0; c < 3; ++c)
            mean[c] = int(bin.sum[c] / bin.count);
        // The largest possible distance is 3 * 255 * 255 = 195075, so entry 0 always replaces the
        // starting value. Ties keep the lower index.
        int best = 0, best_distance = 1 << 30;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += (mean[c] - entries[i][size_t(c)]) * (mean[c] - entries[i][size_t(c)]);
            if (d < best_distance)
                best_distance = d, best = int(i);
        }
        nearest[size_t(b)] = uint8_t(best);
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgb + size_t(y) * rgb_stride;
        uint8_t* out = indices + size_t(y) * index_stride;
        // Every pixel was counted in the histogram, so its bin has an entry. Pixels of one bin all
        // get the same index; nothing is dithered.
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = nearest[size_t(bin_of(p))];
    }
    return int(boxes.size());
}
