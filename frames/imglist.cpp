/*
 * Edits a doubly linked list of captures while keeping its cursor, totals and node numbers in
 * step. Insertions link nodes around the current one and then renumber from the first node
 * affected; changing durations or removing a range renumbers within its own walk. The list owns
 * its nodes and each node owns its frame, so clearing the list frees the pictures too. Lookups and
 * range edits by fnum rely on the numbering being up to date.
 */
#include "frames/imglist.h"

#include "frames/memory.h"

#include <limits>

namespace {

// Running sums of durations and times saturate at the ends of int32 instead
// of overflowing: a duration near INT_MAX is kept as it is, and every sum
// that fits is exact.
int32_t saturate(int64_t v)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

// The int64_t amount makes the addition 64-bit, so it is exact before clamping: 2147483647 plus 3
// stays 2147483647.
int32_t plus(int32_t sum, int64_t amount) { return saturate(sum + amount); }

// Hundredths of a second the node stays on screen.
int64_t node_time(const ImgNode* node)
{
    return static_cast<int64_t>(node->duration) * node->frame_time;
}

// Applies the numbering rule from `node` to the end, taking the running
// counters from its predecessor, whose numbers are already right. Appending
// therefore costs one node visit, not a walk of the whole list.
void renumber_from(ImgNode* node)
{
    if (node == nullptr)
        return;
    // These are the values for a first node. After a node with fnum 2, real_fnum 4, duration 5 and
    // end_time 24, the next one gets fnum 3 and real_fnum 9, and its end_time counts on from 24.
    int32_t n = 1, r = 1, t = 0;
    if (node->prev != nullptr) {
        n = node->prev->fnum + 1;
        r = plus(node->prev->real_fnum, node->prev->duration);
        t = node->prev->end_time;
    }
    for (; node != nullptr; node = node->next) {
        node->fnum = n++;
        // real_fnum is where the node starts, so it is stored before the node's own duration is
        // added; end_time is stored after.
        node->real_fnum = r;
        r = plus(r, node->duration);
        t = plus(t, node_time(node));
        node->end_time = t;
    }
}

ImgNode* last_node(ImgList* list)
{
    // Starting at the current node shortens the walk, and the last node is the same from either
    // start.
    ImgNode* node = list->current != nullptr ? list->current : list->first;
    while (node != nullptr && node->next != nullptr)
        node = node->next;
    return node;
}

void link_after(ImgList* list, ImgNode* anchor, ImgNode* node)
{
    node->prev = anchor;
    // The old successor must be read before anchor->next is overwritten below, or the rest of the
    // list would be lost.
    node->next = anchor->next;
    if (anchor->next != nullptr)
        anchor->next->prev = node;
    anchor->next = node;
    (void)list;
}

void link_before(ImgList* list, ImgNode* anchor, ImgNode* node)
{
    node->next = anchor;
    node->prev = anchor->prev;
    // An anchor without a predecessor was the first node, so the list's head has to move to the
    // new one.
    if (anchor->prev != nullptr)
        anchor->prev->next = node;
    else
        list->first = node;
    anchor->prev = node;
}

}  // namespace

ImgList* imglist_alloc(int width, int height)
{
    ImgList* list = static_cast<ImgList*>(emalloc(sizeof(ImgList)));
    list->first = nullptr;
    list->current = nullptr;
    list->total_frames = 0;
    list->total_real_frames = 0;
    list->width = width;
    list->height = height;
    return list;
}

int imglist_isempty(ImgList* list)
{
    return list->first == nullptr ? 1 : 0;
}

// Puts the node after the current one and makes it current. The list takes ownership, so the node
// must not be in another list; its old links are overwritten.
void imglist_insert(ImgList* list, ImgNode* node)
{
    if (list->first == nullptr) {
        node->prev = nullptr;
        node->next = nullptr;
        list->first = node;
    } else {
        link_after(list, list->current, node);
    }
    list->current = node;
    list->total_frames += 1;
    list->total_real_frames = plus(list->total_real_frames, node->duration);
    renumber_from(node);
}

// Copies nodes into dest as one block and leaves source as it was. Forward, it takes source's
// first node up to its current one; reversed, it takes the whole list. Each copy goes before the
// previous one, so the walk runs opposite to the order wanted. With dest X Y standing on Y and
// source a b c standing on c, the result is X Y a b c with a current; reversed, it is X Y c b a
// with c current.
void imglist_insert(ImgList* dest, ImgList* source, bool reverse)
{
    ImgNode* saved_source = source->current;
    // Taken before the loop, because linking the first copy changes the answer. Only at the end of
    // dest does the block go after the current node; elsewhere it goes before it.
    const bool dest_at_last = dest->current != nullptr && dest->current->next == nullptr;

    ImgNode* from = reverse ? source->first : source->current;
    bool first_copy = true;
    for (ImgNode* node = from; node != nullptr; node = reverse ? node->next : node->prev) {
        ImgNode* copy = imgnode_copy(node);
        if (dest->first == nullptr) {
            copy->prev = nullptr;
            copy->next = nullptr;
            dest->first = copy;
        } else if (first_copy && dest_at_last) {
            link_after(dest, dest->current, copy);
        } else {
            link_before(dest, dest->current, copy);
        }
        first_copy = false;
        dest->current = copy;
        dest->total_frames += 1;
        dest->total_real_frames = plus(dest->total_real_frames, copy->duration);
    }

    source->current = saved_source;
    // The block ends with the destination on its first node: everything
    // before it kept its numbers.
    renumber_from(dest->current);
}

// Moves forward for a positive count and backward for a negative one. Running off an end returns
// null, yet the cursor keeps the steps already made: from node 4 of 5, a count of 3 returns null
// and leaves node 5 current.
ImgNode* imglist_step(ImgList* list, int count)
{
    if (list->current == nullptr || count == 0)
        return list->current;
    // In 64 bits: the count may be INT_MIN.
    const int64_t steps = count > 0 ? int64_t(count) : -int64_t(count);
    for (int64_t i = 0; i < steps; ++i) {
        ImgNode* next = count > 0 ? list->current->next : list->current->prev;
        if (next == nullptr)
            return nullptr;
        list->current = next;
    }
    return list->current;
}

ImgNode* imglist_step_foward(ImgList* list)
{
    // At the end the cursor stays put, so a null result means that nothing moved.
    if (list->current == nullptr || list->current->next == nullptr)
        return nullptr;
    list->current = list->current->next;
    return list->current;
}

ImgNode* imglist_step_backward(ImgList* list)
{
    if (list->current == nullptr || list->current->prev == nullptr)
        return nullptr;
    list->current = list->current->prev;
    return list->current;
}

ImgNode* imglist_rew(ImgList* list)
{
    list->current = list->first;
    return list->current;
}

void imglist_go_to_end(ImgList* list)
{
    ImgNode* last = last_node(list);
    if (last != nullptr)
        list->current = last;
}

void imglist_update_frames(ImgList* list)
{
    if (list == nullptr)
        return;
    renumber_from(list->first);
}

// Searches by stored fnum; when no node matches, the current position is unchanged.
ImgNode* imglist_go_to_frame(ImgList* list, int number)
{
    if (list == nullptr)
        return nullptr;
    for (ImgNode* node = list->first; node != nullptr; node = node->next) {
        if (node->fnum == number) {
            list->current = node;
            return node;
        }
    }
    return nullptr;
}

int imglist_getTotalFrames(ImgList* list)
{
    return list == nullptr ? 0 : list->total_frames;
}

int imglist_getTotalRealFrames(ImgList* list)
{
    return list == nullptr ? 0 : list->total_real_frames;
}

// Sets the duration of the nodes numbered from `from` to `to`, both included. fnum does not change
// here, so the range test stays valid while the same pass rewrites the start and end times.
void imglist_setFrameDuration(ImgList* list, int from, int to, int duration)
{
    if (list == nullptr)
        return;
    int32_t r = 1, t = 0;
    for (ImgNode* node = list->first; node != nullptr; node = node->next) {
        if (node->fnum >= from && node->fnum <= to) {
            // Adds only the difference, so it must run before the old duration is overwritten:
            // going from 2 to 5 raises a total of 10 to 13.
            list->total_real_frames =
                plus(list->total_real_frames, int64_t(duration) - node->duration);
            node->duration = duration;
        }
        node->real_fnum = r;
        r = plus(r, node->duration);
        t = plus(t, node_time(node));
        node->end_time = t;
    }
}

int imglist_getCurrentFnum(ImgList* list)
{
    if (list == nullptr || list->current == nullptr)
        return 0;
    return list->current->fnum;
}

void imglist_clear(ImgList* list)
{
    if (list == nullptr)
        return;
    ImgNode* node = list->first;
    // The list is emptied before its nodes are freed and stays usable for new insertions.
    list->first = nullptr;
    list->current = nullptr;
    while (node != nullptr) {
        // Read first, since the node is gone after the next call.
        ImgNode* next = node->next;
        imgnode_dispose(node);
        node = next;
    }
    list->total_frames = 0;
    list->total_real_frames = 0;
}

// Removes the nodes at positions `from` to `to`, both included, and closes the gap in the
// numbering: taking 2 to 3 out of five nodes turns 4 and 5 into 2 and 3.
void imglist_removeInRange(ImgList* list, int from, int to)
{
    if (list == nullptr || list->first == nullptr || from > to)
        return;
    // A fixed copy, because total_frames drops with each removal while positions still refer to
    // the original list.
    const int positions = list->total_frames;
    int32_t n = 1, r = 1, t = 0;
    ImgNode* node = list->first;
    for (int pos = 1; pos <= positions && node != nullptr; ++pos) {
        ImgNode* next = node->next;
        if (pos < from) {
            // Nodes before the range keep their numbers; they only supply the counters that the
            // nodes after it continue from.
            n = node->fnum + 1;
            r = plus(node->real_fnum, node->duration);
            t = node->end_time;
        } else if (pos <= to) {
            if (node->prev != nullptr)
                node->prev->next = node->next;
            else
                list->first = node->next;
            if (node->next != nullptr)
                node->next->prev = node->prev;
            list->total_frames -= 1;
            list->total_real_frames = plus(list->total_real_frames, -int64_t(node->duration));
            // A removed current node leaves the cursor null for now, and the first survivor after
            // the range takes it over below.
            if (list->current == node)
                list->current = nullptr;
            // When the range reaches the tail there is no later survivor, so the cursor goes to
            // the first node, wherever it stood before. That is null if everything was removed.
            if (next == nullptr)
                list->current = list->first;
            imgnode_dispose(node);
        } else {
            node->fnum = n++;
            node->real_fnum = r;
            r = plus(r, node->duration);
            t = plus(t, node_time(node));
            node->end_time = t;
            if (list->current == nullptr)
                list->current = node;
        }
        node = next;
    }
}

zivo::Frame* imglist_peek_current_frame(ImgList* list)
{
    // One blank frame for the whole process, sized by the first caller; an
    // empty animation still has a picture of the right size to draw.
    static zivo::Frame* auxframe = nullptr;
    if (auxframe == nullptr) {
        auxframe = new zivo::Frame(list->width, list->height);
        img_clear(auxframe->GetImage(), c_make(0, 0, 0));
    }
    // Either way the caller only borrows the frame: the blank is shared, and a node deletes its
    // own.
    if (list->current == nullptr)
        return auxframe;
    return list->current->frame;
}

void imglist_dispose(ImgList* list)
{
    if (list == nullptr)
        return;
    imglist_clear(list);
    efree(list);
}

// The node takes over `frame` and deletes it when disposed. Its numbers stay 0 until an insertion
// renumbers it.
ImgNode* imgnode_alloc(zivo::Frame* frame, int frame_time, int duration)
{
    ImgNode* node = static_cast<ImgNode*>(emalloc(sizeof(ImgNode)));
    node->next = nullptr;
    node->prev = nullptr;
    node->frame_time = frame_time;
    node->end_time = 0;
    node->fnum = 0;
    node->real_fnum = 0;
    node->duration = duration;
    node->frame = frame;
    return node;
}

ImgNode* imgnode_copy(ImgNode* node)
{
    // The pixels are copied too, so the two nodes can be disposed of independently; links and
    // numbers start afresh.
    return imgnode_alloc(new zivo::Frame(*node->frame), node->frame_time, node->duration);
}

// Does not touch the neighbours' links, so a node still in a list must be unlinked first.
void imgnode_dispose(ImgNode* node)
{
    delete node->frame;
    efree(node);
}
