// The animation in memory kept like the take after a change of its list.
#ifndef ZIVO_CAPTURE_APP_ANIMATION_FOLLOWS_TAKE_H
#define ZIVO_CAPTURE_APP_ANIMATION_FOLLOWS_TAKE_H

#include "frames/imglist.h"
#include "take/take_list.h"

#include <string>
#include <vector>

// The captures of `list`, which are those of `before` in order, rearranged
// as `after`: a capture kept keeps its picture, one listed twice gets a
// copy, one that comes back is read from DIR (black, reported, when it
// cannot be read). Leaves the list on its first capture.
void list_follow_take(ImgList* list, const std::vector<TakeShot>& before,
                      const std::vector<TakeShot>& after, const std::string& dir,
                      int rotation = 0);

#endif
