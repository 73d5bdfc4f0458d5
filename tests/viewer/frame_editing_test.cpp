/*
 * Exercises moving, copying and pasting captures on a viewer that is never shown, comparing whole
 * lists as strings of one-letter tags. Two lists of the viewer carry the state: the animation,
 * whose current node is where an edit acts, and the clipboard. Copying replaces the clipboard with
 * new frames and leaves the animation alone; pasting then inserts further copies at the current
 * node and renumbers the animation. A paste therefore needs an earlier copy and a chosen position,
 * which the tests set up in that order.
 */
#include "viewer_fixture.h"

#include <set>

namespace {

using FrameEditingTest = ViewerTest;

TEST_F(FrameEditingTest, GoToFrameMovesOnlyToExistingNumbers)
{
    viewer->goToFrame(3);  // empty animation: nothing to move
    EXPECT_EQ(nullptr, anim()->current);

    add_numbered(10);
    viewer->goToFrame(7);
    EXPECT_EQ(7, imglist_getCurrentFnum(anim()));
    // Only 10 captures exist, so 42 is refused and the position stays on 7 instead of being
    // clamped to 10.
    viewer->goToFrame(42);
    EXPECT_EQ(7, imglist_getCurrentFnum(anim()));
}

struct CopyCase {
    const char* name;
    char position;
    int first;
    int last;
    std::string clipboard;
};

TEST_F(FrameEditingTest, CopyFillsTheClipboardAndKeepsThePosition)
{
    // In the last case the position is C. Numbers 4 and 5 copy D and E and leave E current; 6 and
    // 7 find no node, so E is copied twice more, giving DEEE.
    const std::vector<CopyCase> cases = {
        {"-1 copies the current capture", 'C', -1, 0, "C"},
        {"either argument -1", 'D', 2, -1, "D"},
        {"a range", 'E', 2, 4, "BCD"},
        {"first > last copies nothing", 'C', 4, 2, ""},
        {"missing numbers copy the node current then", 'C', 4, 7, "DEEE"},
    };
    add("ABCDE");
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the clipboard with all five tags, so leftovers would show even in the case that
        // expects an empty string.
        viewer->copy_frame(1, 5);  // something to replace
        imglist_go_to_frame(anim(), c.position - 'A' + 1);
        ImgNode* before = anim()->current;
        viewer->copy_frame(c.first, c.last);
        EXPECT_EQ(c.clipboard, tags_of(viewer->clip_list));
        EXPECT_EQ(static_cast<int>(c.clipboard.size()), viewer->clip_list->total_frames);
        EXPECT_EQ(before, anim()->current);
        for (ImgNode* n = viewer->clip_list->first; n != nullptr; n = n->next)
            for (ImgNode* a = anim()->first; a != nullptr; a = a->next)
                EXPECT_NE(a->frame, n->frame) << "the clipboard holds copies";
    }
    EXPECT_EQ("ABCDE", tags_of(anim()));
}

TEST_F(FrameEditingTest, CopyOfAnEmptyAnimationEmptiesTheClipboard)
{
    add("AB");
    viewer->copy_frame(1, 2);
    imglist_clear(anim());
    viewer->copy_frame(-1, -1);
    EXPECT_TRUE(imglist_isempty(viewer->clip_list));
}

struct PasteCase {
    const char* name;
    char position;
    bool reverse;
    std::string result;
    int current_fnum;  // the block's first node
    char current_tag;
};

TEST_F(FrameEditingTest, PasteInsertsCopiesOfTheClipboard)
{
    // With C current, BCD goes in before it: AB, BCD, CDE. The block then starts at number 3,
    // which becomes current. On E, the last node, it goes after and starts at 6.
    const std::vector<PasteCase> cases = {
        {"on the last capture: after it", 'E', false, "ABCDEBCD", 6, 'B'},
        {"in the middle: before it", 'C', false, "ABBCDCDE", 3, 'B'},
        {"in the middle, reversed", 'C', true, "ABDCBCDE", 3, 'D'},
        {"on the last capture, reversed", 'E', true, "ABCDEDCB", 6, 'D'},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        imglist_clear(anim());
        add("ABCDE");
        // Frame addresses are gathered before the paste, since afterwards originals and copies can
        // no longer be told apart by tag.
        std::set<const zivo::Frame*> originals;
        for (ImgNode* n = anim()->first; n != nullptr; n = n->next)
            originals.insert(n->frame);
        imglist_go_to_frame(anim(), c.position - 'A' + 1);

        viewer->copy_frame(2, 4);
        viewer->paste_frame(c.reverse);

        EXPECT_EQ(c.result, tags_of(anim()));
        EXPECT_EQ(8, anim()->total_frames);
        ASSERT_NE(nullptr, anim()->current);
        EXPECT_EQ(c.current_fnum, anim()->current->fnum);
        EXPECT_EQ(c.current_tag, static_cast<char>(anim()->current->frame->GetData()[0]));
        for (int k = 0; k < 3; ++k) {
            ImgNode* pasted = node_at(anim(), c.current_fnum + k);
            ASSERT_NE(nullptr, pasted);
            EXPECT_EQ(0u, originals.count(pasted->frame)) << "pasted node " << k << " is a copy";
        }
        int fnum = 0;
        for (ImgNode* n = anim()->first; n != nullptr; n = n->next)
            EXPECT_EQ(++fnum, n->fnum);
        EXPECT_EQ("BCD", tags_of(viewer->clip_list)) << "the clipboard is kept";
    }
}

TEST_F(FrameEditingTest, PastingTwiceInsertsTheClipboardTwice)
{
    add("ABCDE");
    viewer->copy_frame(2, 4);
    viewer->paste_frame(false);
    // The first paste leaves node 6, the B of its block, current. That node is no longer last, so
    // the second block goes in before it and again starts at 6.
    viewer->paste_frame(false);
    EXPECT_EQ("ABCDEBCDBCD", tags_of(anim()));
    EXPECT_EQ(11, anim()->total_frames);
    EXPECT_EQ(6, imglist_getCurrentFnum(anim()));
    EXPECT_EQ("BCD", tags_of(viewer->clip_list));
    EXPECT_EQ(viewer->clip_list->first->next->next, viewer->clip_list->current)
        << "the clipboard stays on its last node";
}

TEST_F(FrameEditingTest, PasteOfAnEmptyClipboardChangesNothing)
{
    add("ABC");
    viewer->paste_frame(false);
    EXPECT_EQ("ABC", tags_of(anim()));
    EXPECT_EQ(3, imglist_getCurrentFnum(anim()));
}

}  // namespace
