// Times N appends of small captures to a frame list. Appending renumbers only
// from the new node, so doubling N should about double the time.
//   imglist_append N    -> prints the seconds for N appends
//   imglist_append      -> times 10,000 and 20,000 and prints the ratio
#include "frames/imglist.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

static double time_appends(int n)
{
    ImgList* list = imglist_alloc(4, 4);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        imglist_insert(list, imgnode_alloc(new zivo::Frame(4, 4), 3, 1 + i % 3));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (list->total_frames != n || list->current->fnum != n)
        std::fprintf(stderr, "numbering broken\n");
    imglist_dispose(list);
    return seconds;
}

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf("%.6f\n", time_appends(std::atoi(argv[1])));
        return 0;
    }
    double best10 = 1e9, best20 = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
        double a = time_appends(10000), b = time_appends(20000);
        best10 = a < best10 ? a : best10;
        best20 = b < best20 ? b : best20;
    }
    std::printf("10000 appends: %.3f ms\n20000 appends: %.3f ms\nratio: %.2f\n", best10 * 1e3,
                best20 * 1e3, best20 / best10);
    return 0;
}
