// The animation in memory: a doubly linked list of captures (nodes), each
// lasting a whole number of real frames, with a current position.
//
// Numbering rule, from `first` along `next`: the k-th node has fnum = k,
// real_fnum = 1 + the durations before it, end_time = the sum of
// duration * frame_time up to and including it (hundredths of a second).
#ifndef ZIVO_FRAMES_IMGLIST_H
#define ZIVO_FRAMES_IMGLIST_H

#include "frames/frame.h"

#include <cstdint>

struct ImgNode {
    ImgNode* next;
    ImgNode* prev;
    int32_t frame_time;  // hundredths of a second per real frame (always 3)
    int32_t end_time;
    int32_t fnum;
    int32_t real_fnum;
    int32_t duration;  // real frames
    zivo::Frame* frame;  // owned
};

struct ImgList {
    ImgNode* first;
    ImgNode* current;  // null exactly when the list is empty
    int32_t total_frames;
    int32_t total_real_frames;
    int32_t width;
    int32_t height;
};

ImgList* imglist_alloc(int width, int height);
int imglist_isempty(ImgList* list);
void imglist_insert(ImgList* list, ImgNode* node);
void imglist_insert(ImgList* dest, ImgList* source, bool reverse);
ImgNode* imglist_step(ImgList* list, int count);
ImgNode* imglist_step_foward(ImgList* list);
ImgNode* imglist_step_backward(ImgList* list);
ImgNode* imglist_rew(ImgList* list);
void imglist_go_to_end(ImgList* list);
void imglist_update_frames(ImgList* list);
ImgNode* imglist_go_to_frame(ImgList* list, int number);
int imglist_getTotalFrames(ImgList* list);
int imglist_getTotalRealFrames(ImgList* list);
void imglist_setFrameDuration(ImgList* list, int from, int to, int duration);
int imglist_getCurrentFnum(ImgList* list);
void imglist_clear(ImgList* list);
void imglist_removeInRange(ImgList* list, int from, int to);
// The current frame, or the process-wide blank `auxframe` when there is none.
zivo::Frame* imglist_peek_current_frame(ImgList* list);
void imglist_dispose(ImgList* list);

ImgNode* imgnode_alloc(zivo::Frame* frame, int frame_time, int duration);
ImgNode* imgnode_copy(ImgNode* node);
void imgnode_dispose(ImgNode* node);

#endif
