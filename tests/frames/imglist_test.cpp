/*
 * Exercises the linked list of captures: insertion, removal, stepping, copying blocks between
 * lists and the running numbers kept in the nodes. Frames carry a letter in their first byte, so a
 * whole list reads as a string such as "axbc" and its current node as one character. Tests build a
 * list from such a string, change it, then compare the string and current letter;
 * expect_consistent recomputes numbers and totals independently from the durations. A guard
 * disposes of the list when the test leaves its scope, even through a failed assertion.
 */
#include "frames/imglist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frames are tagged by their first byte so that tests can tell nodes apart.
ImgNode* tagged(char tag, int duration = 1)
{
    // The frame is not deleted here or in the tests: it goes with its node, which the list
    // disposes of.
    auto* f = new zivo::Frame(2, 2);
    f->GetData()[0] = static_cast<unsigned char>(tag);
    return imgnode_alloc(f, 3, duration);
}

// The first letter becomes the first node, because an insertion goes after the current node and
// makes the new one current. The last letter is therefore current on return. When durations are
// given there must be at least one for each letter, since they are indexed without a check.
ImgList* make_list(const std::string& tags, const std::vector<int>& durations = {})
{
    ImgList* list = imglist_alloc(2, 2);
    for (size_t i = 0; i < tags.size(); ++i)
        imglist_insert(list, tagged(tags[i], durations.empty() ? 1 : durations[i]));
    return list;
}

std::string tags_of(ImgList* list)
{
    std::string s;
    for (ImgNode* n = list->first; n != nullptr; n = n->next)
        s += static_cast<char>(n->frame->GetData()[0]);
    return s;
}

char current_tag(ImgList* list)
{
    // '-' stands for a list with no current node, so no test may use it as a tag.
    return list->current ? static_cast<char>(list->current->frame->GetData()[0]) : '-';
}

// Checks the numbering rule, the totals and the back links of the whole list.
void expect_consistent(ImgList* list)
{
    // fnum counts captures from 1, real_fnum counts the repeated frames from 1, and end_time adds
    // up duration * frame_time. Durations 1, 2, 1 at frame time 3 give real_fnum 1, 2, 4 and
    // end_time 3, 9, 12. The sums are plain ints, so this check is only for lists whose totals
    // fit.
    int n = 1, r = 1, t = 0, count = 0, total = 0;
    ImgNode* prev = nullptr;
    for (ImgNode* node = list->first; node != nullptr; node = node->next) {
        EXPECT_EQ(node->prev, prev);
        EXPECT_EQ(node->fnum, n);
        EXPECT_EQ(node->real_fnum, r);
        r += node->duration;
        t += node->duration * node->frame_time;
        EXPECT_EQ(node->end_time, t);
        ++n;
        ++count;
        total += node->duration;
        prev = node;
    }
    EXPECT_EQ(list->total_frames, count);
    EXPECT_EQ(list->total_real_frames, total);
    // There is a current node exactly when the list has nodes.
    EXPECT_EQ(list->current == nullptr, list->first == nullptr);
}

// Declare it after the list it guards and do not dispose of that list by hand, or its nodes would
// be freed twice.
struct ListGuard {
    ImgList* list;
    ~ListGuard() { imglist_dispose(list); }
};

}  // namespace

TEST(ImgList, InsertsNumberCapturesAndRealFrames)
{
    ImgList* list = make_list("abc", {1, 2, 1});
    ListGuard g{list};
    expect_consistent(list);
    EXPECT_EQ(list->first->next->real_fnum, 2);
    EXPECT_EQ(list->first->next->next->real_fnum, 4);
    EXPECT_EQ(list->first->next->next->end_time, 12);
    EXPECT_EQ(list->total_real_frames, 4);
    EXPECT_EQ(current_tag(list), 'c');

    // Insertion after a middle node renumbers everything after it.
    imglist_rew(list);
    imglist_insert(list, tagged('x', 4));
    EXPECT_EQ(tags_of(list), "axbc");
    EXPECT_EQ(current_tag(list), 'x');
    expect_consistent(list);
    EXPECT_EQ(list->first->next->next->next->end_time, 3 * (1 + 4 + 2 + 1));
}

TEST(ImgList, SetFrameDurationRecomputesTimesButNotPositions)
{
    ImgList* list = make_list("abc", {1, 2, 1});
    ListGuard g{list};
    // The range is given in capture numbers, both ends included. Durations become 1, 5, 1, so c
    // starts at real frame 1 + 1 + 5 = 7 and ends at 3 * 7 = 21.
    imglist_setFrameDuration(list, 2, 2, 5);
    expect_consistent(list);
    EXPECT_EQ(list->first->next->duration, 5);
    EXPECT_EQ(list->first->next->next->real_fnum, 7);
    EXPECT_EQ(list->first->next->next->end_time, 21);
    EXPECT_EQ(list->total_real_frames, 7);

    // With durations of 0 the three nodes share real_fnum 1 and end_time 0, while fnum still
    // counts 1, 2, 3.
    imglist_setFrameDuration(list, 1, 3, 0);  // not validated, counted as is
    EXPECT_EQ(list->total_real_frames, 0);
    expect_consistent(list);
    imglist_setFrameDuration(nullptr, 1, 1, 1);
}

TEST(ImgList, StepStopsAtTheEnds)
{
    ImgList* list = make_list("abc");
    ListGuard g{list};
    imglist_rew(list);
    EXPECT_EQ(current_tag(list), 'a');
    EXPECT_EQ(imglist_step(list, 2), list->current);
    EXPECT_EQ(current_tag(list), 'c');
    // A step that is too long returns null but still moves as far as it can; the -9 below goes
    // from b to a in the same way. Callers cannot take null to mean that the position is
    // unchanged.
    EXPECT_EQ(imglist_step(list, 5), nullptr);
    EXPECT_EQ(current_tag(list), 'c');
    EXPECT_EQ(imglist_step_foward(list), nullptr);
    EXPECT_EQ(current_tag(list), 'c');
    EXPECT_EQ(imglist_step(list, -1), list->current);
    EXPECT_EQ(current_tag(list), 'b');
    EXPECT_EQ(imglist_step(list, -9), nullptr);
    EXPECT_EQ(current_tag(list), 'a');
    EXPECT_EQ(imglist_step_backward(list), nullptr);
    EXPECT_EQ(imglist_step(list, 0), list->current);
    imglist_go_to_end(list);
    EXPECT_EQ(current_tag(list), 'c');
    EXPECT_EQ(imglist_go_to_frame(list, 9), nullptr);
    EXPECT_EQ(current_tag(list), 'c');
    EXPECT_EQ(imglist_go_to_frame(list, 2), list->current);
    EXPECT_EQ(imglist_getCurrentFnum(list), 2);

    ImgList* empty = imglist_alloc(2, 2);
    ListGuard ge{empty};
    EXPECT_EQ(imglist_step(empty, 1), nullptr);
    imglist_go_to_end(empty);
    EXPECT_EQ(empty->current, nullptr);
    EXPECT_EQ(imglist_getCurrentFnum(empty), 0);
    EXPECT_EQ(imglist_isempty(empty), 1);
}

// Extreme counts and durations give results at the ends of the int32 range
// instead of overflowing (the sanitizer build makes any overflow fatal).
TEST(ImgList, ExtremeValuesSaturateInsteadOfOverflowing)
{
    const int32_t big = INT32_MAX, small = INT32_MIN;
    ImgList* list = make_list("abc");
    ListGuard g{list};
    // The current node is c, so these two calls cross the list both ways with counts that cannot
    // be negated or added to a position without care.
    EXPECT_EQ(imglist_step(list, small), nullptr);
    EXPECT_EQ(current_tag(list), 'a');
    EXPECT_EQ(imglist_step(list, big), nullptr);
    EXPECT_EQ(current_tag(list), 'c');

    imglist_setFrameDuration(list, 1, 1, big);
    EXPECT_EQ(list->first->end_time, big);        // 3 * INT_MAX hundredths
    // The exact value is 1 + INT32_MAX, one more than the type holds.
    EXPECT_EQ(list->first->next->real_fnum, big);
    EXPECT_EQ(list->first->next->next->end_time, big);
    EXPECT_EQ(list->total_real_frames, big);
    imglist_setFrameDuration(list, 1, 3, small);
    EXPECT_EQ(list->first->end_time, small);
    // The exact value is 1 + 2 * INT32_MIN; the sum has to stay at the limit and not wrap round to
    // a positive number.
    EXPECT_EQ(list->first->next->next->real_fnum, small);
    EXPECT_EQ(list->total_real_frames, small);

    // Numbers are recomputed from the durations: back in range, exact again.
    imglist_setFrameDuration(list, 1, 3, 2);
    EXPECT_EQ(list->first->next->next->real_fnum, 5);
    EXPECT_EQ(list->first->next->next->end_time, 18);

    ImgList* one = imglist_alloc(2, 2);
    ListGuard g1{one};
    imglist_insert(one, tagged('x', big));
    imglist_insert(one, tagged('y', big));
    EXPECT_EQ(one->first->end_time, big);
    EXPECT_EQ(one->first->next->real_fnum, big);
    EXPECT_EQ(one->total_real_frames, big);
    imglist_removeInRange(one, 1, 1);
    // y alone still lasts 3 * INT32_MAX, so its end stays at the limit, while its start is exact
    // again once x is gone.
    EXPECT_EQ(one->first->end_time, big);
    EXPECT_EQ(one->first->real_fnum, 1);
}

// The table fixes where the current node lands. After a removal inside the list it is the node
// that followed the range if the current one was removed, and otherwise stays. A range that
// reaches the last node puts it on the first, as "reaches the end" shows: b was current and
// survives, yet a is current afterwards. Reversed or out-of-list ranges change nothing.
TEST(ImgList, RemoveInRange)
{
    struct Case {
        const char* name;
        int position;  // current fnum before the removal
        int from, to;
        const char* after;
        char current;
    } cases[] = {
        {"middle, current removed", 3, 2, 3, "ad", 'd'},
        {"middle, current kept", 1, 2, 3, "ad", 'a'},
        {"reaches the end", 2, 3, 4, "ab", 'a'},
        {"first only", 1, 1, 1, "bcd", 'b'},
        {"everything", 2, 1, 4, "", '-'},
        {"from > to", 2, 3, 2, "abcd", 'b'},
        {"beyond the list", 2, 7, 9, "abcd", 'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four different durations make a wrong renumbering visible: without b and c, d starts at
        // real frame 2 and the total is 1 + 4 = 5.
        ImgList* list = make_list("abcd", {1, 2, 3, 4});
        ListGuard g{list};
        imglist_go_to_frame(list, c.position);
        imglist_removeInRange(list, c.from, c.to);
        EXPECT_EQ(tags_of(list), c.after);
        EXPECT_EQ(current_tag(list), c.current);
        expect_consistent(list);
    }
    imglist_removeInRange(nullptr, 1, 2);
}

// The block goes before the destination's current node, except when that node is the last one,
// where it goes after it. The first node of the inserted block becomes current. Reversing changes
// the order of the block but not its place.
TEST(ImgList, InsertListCopiesABlock)
{
    struct Case {
        const char* name;
        const char* dest;
        int dest_pos;
        const char* source;
        bool reverse;
        const char* after;
        char current;
    } cases[] = {
        {"before current", "ABC", 2, "xyz", false, "AxyzBC", 'x'},
        {"before current, reversed", "ABC", 2, "xyz", true, "AzyxBC", 'z'},
        {"after the last node", "AB", 2, "xyz", false, "ABxyz", 'x'},
        {"after the last node, reversed", "AB", 2, "xyz", true, "ABzyx", 'z'},
        {"one-node destination", "A", 1, "xy", false, "Axy", 'x'},
        {"into the first node", "AB", 1, "xy", false, "xyAB", 'x'},
        {"into an empty list", "", 0, "xy", false, "xy", 'x'},
        {"from an empty list", "AB", 1, "", false, "AB", 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImgList* dest = make_list(c.dest);
        ImgList* source = make_list(c.source);
        ListGuard gd{dest}, gs{source};
        // Position 0 marks an empty destination, which has no frame to go to.
        if (c.dest_pos > 0)
            imglist_go_to_frame(dest, c.dest_pos);
        // make_list leaves the source on its last node, so the whole source is copied; the
        // insertion must leave that position alone.
        ImgNode* source_current = source->current;
        imglist_insert(dest, source, c.reverse);
        EXPECT_EQ(tags_of(dest), c.after);
        EXPECT_EQ(current_tag(dest), c.current);
        expect_consistent(dest);
        EXPECT_EQ(tags_of(source), c.source);
        EXPECT_EQ(source->current, source_current);
        // The copies have their own pixels.
        for (ImgNode* n = dest->first; n != nullptr; n = n->next)
            for (ImgNode* s = source->first; s != nullptr; s = s->next)
                EXPECT_NE(n->frame, s->frame);
    }
}

TEST(ImgList, InsertFromTheSourcesCurrentBackToItsFirst)
{
    ImgList* dest = make_list("AB");
    ImgList* source = make_list("xyz");
    ListGuard gd{dest}, gs{source};
    // The position has to be set before the insertion, because the source's current node is where
    // the block ends.
    imglist_go_to_frame(source, 2);  // only x and y are taken without reverse
    imglist_rew(dest);
    imglist_insert(dest, source, false);
    EXPECT_EQ(tags_of(dest), "xyAB");
    EXPECT_EQ(current_tag(source), 'y');
}

TEST(ImgList, ClearKeepsTheSizeAndNullListsCountZero)
{
    ImgList* list = make_list("abc", {2, 2, 2});
    ListGuard g{list};
    imglist_clear(list);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(list->total_frames, 0);
    EXPECT_EQ(list->total_real_frames, 0);
    EXPECT_EQ(list->width, 2);
    EXPECT_EQ(list->height, 2);
    // A cleared list must take nodes again, with numbers starting from 1.
    imglist_insert(list, tagged('q'));
    expect_consistent(list);
    EXPECT_EQ(imglist_getTotalFrames(nullptr), 0);
    EXPECT_EQ(imglist_getTotalRealFrames(nullptr), 0);
    imglist_clear(nullptr);
    imglist_dispose(nullptr);
    imglist_update_frames(nullptr);
    EXPECT_EQ(imglist_go_to_frame(nullptr, 1), nullptr);
}

// A list with no current node answers with one blank frame shared by the lists, so its size may
// not match the list that asks: the 8x6 list gets 4x3 here. The size check holds only if no
// earlier call in the same process has already made that frame with another size.
TEST(ImgList, AuxframeIsOneBlankFrameSizedByTheFirstCall)
{
    ImgList* small = imglist_alloc(4, 3);
    ImgList* big = imglist_alloc(8, 6);
    ListGuard gs{small}, gb{big};
    zivo::Frame* aux = imglist_peek_current_frame(small);
    EXPECT_EQ(aux->GetWidth(), 4);
    EXPECT_EQ(aux->GetHeight(), 3);
    EXPECT_EQ(imglist_peek_current_frame(big), aux);
    EXPECT_EQ(imglist_peek_current_frame(small), aux);
    for (int i = 0; i < 4 * 3 * 3; ++i)
        ASSERT_EQ(aux->GetData()[i], 0);

    imglist_insert(small, imgnode_alloc(new zivo::Frame(4, 3), 3, 1));
    EXPECT_EQ(imglist_peek_current_frame(small), small->current->frame);
}

TEST(ImgList, NodeCopyKeepsTimesAndDropsLinks)
{
    ImgList* list = make_list("ab", {4, 7});
    ListGuard g{list};
    // make_list leaves b, the node with duration 7, as the current one.
    ImgNode* copy = imgnode_copy(list->current);
    EXPECT_EQ(copy->duration, 7);
    EXPECT_EQ(copy->frame_time, 3);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->prev, nullptr);
    // Number and end time depend on a place in a list, so they stay 0 in a copy that is in none.
    EXPECT_EQ(copy->fnum, 0);
    EXPECT_EQ(copy->end_time, 0);
    EXPECT_NE(copy->frame, list->current->frame);
    EXPECT_EQ(copy->frame->GetData()[0], 'b');
    // The copy belongs to no list, so the guard does not reach it.
    imgnode_dispose(copy);
}
