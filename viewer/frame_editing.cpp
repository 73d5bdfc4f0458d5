// Jumping to a capture, and copying captures through the clipboard list.
#include "viewer/image_viewer.h"

void ImageViewer::goToFrame(int number)
{
    if (anim_list != nullptr && anim_list->current != nullptr)
        imglist_go_to_frame(anim_list, number);
    redraw();
}

void ImageViewer::copy_frame(int first, int last)
{
    imglist_clear(clip_list);
    if (anim_list == nullptr || anim_list->current == nullptr)
        return;
    if (first == -1 || last == -1) {
        imglist_insert(clip_list, imgnode_copy(anim_list->current));
        return;
    }
    ImgNode* saved = anim_list->current;
    // A number no node has leaves the position alone, so the node current
    // at that moment is copied again.
    for (long long i = first; i <= last; ++i) {  // wide: last may be INT_MAX
        imglist_go_to_frame(anim_list, static_cast<int>(i));
        imglist_insert(clip_list, imgnode_copy(anim_list->current));
    }
    anim_list->current = saved;
}

void ImageViewer::paste_frame(bool reverse)
{
    // The clipboard ends on its last node, so `reverse` false pastes it in
    // the order it was copied. It keeps its contents for another paste.
    if (clip_list != nullptr && !imglist_isempty(clip_list))
        imglist_insert(anim_list, clip_list, reverse);
}
