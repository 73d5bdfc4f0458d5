/*
 * Rebuilds the linked list of captures after the take's lines change, in three passes. Existing
 * nodes are first indexed by file name, then a chain is filled in the new order from reused,
 * copied or freshly read nodes. Only when the chain is complete are the left-over nodes disposed
 * of and the links, totals and current node set again.
 */
#include "capture_app/animation_follows_take.h"
#include "files/printable_text.h"

#include "media/jpeg_file.h"
#include "media/turned_picture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

void list_follow_take(ImgList* list, const std::vector<TakeShot>& before,
                      const std::vector<TakeShot>& after, const std::string& dir, int rotation)
{
    // The nodes by file, in order; each is used once, then copied.
    std::map<std::string, std::vector<ImgNode*>> spare;
    std::map<std::string, ImgNode*> any;
    size_t i = 0;
    for (ImgNode* node = list->first; node != nullptr; node = node->next, ++i) {
        if (i >= before.size())
            break;
        spare[before[i].file].push_back(node);
        any[before[i].file] = node;
    }
    std::vector<ImgNode*> chain;
    for (const TakeShot& shot : after) {
        ImgNode* node = nullptr;
        // A file not seen before gets an empty entry here, so it falls through to the later
        // branches.
        std::vector<ImgNode*>& free_nodes = spare[shot.file];
        if (!free_nodes.empty()) {
            node = free_nodes.front();
            free_nodes.erase(free_nodes.begin());
        } else if (any.count(shot.file) != 0) {
            // With before = a, b and after = a, a, c: the first a takes its node, the second is
            // copied from it, c is read from disk and b is disposed of below.
            node = imgnode_copy(any[shot.file]);
        } else {
            auto* frame = new zivo::Frame(list->width, list->height);
            const std::string path = dir + "/" + shot.file;
            if (!read_JPEG_fitted_turned(path.c_str(), frame->GetData(), list->width, list->height,
                                         rotation)) {
                std::fprintf(stderr, "%s cannot be read: its capture is black\n",
                             printable(path).c_str());
                std::memset(frame->GetData(), 0, size_t(list->width) * list->height * 3);
            }
            node = imgnode_alloc(frame, 3, shot.duration);
        }
        // Reused and copied nodes still carry the old duration, so the take's value is written
        // over it.
        node->duration = shot.duration;
        chain.push_back(node);
    }
    // Nodes of captures no longer listed, and any the take never had.
    std::set<ImgNode*> kept(chain.begin(), chain.end());
    for (ImgNode* node = list->first; node != nullptr;) {
        // Read before the node may be disposed of, since its link is gone afterwards.
        ImgNode* next = node->next;
        if (kept.count(node) == 0)
            imgnode_dispose(node);
        node = next;
    }
    list->first = chain.empty() ? nullptr : chain.front();
    list->total_frames = int(chain.size());
    list->total_real_frames = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        chain[k]->prev = k > 0 ? chain[k - 1] : nullptr;
        chain[k]->next = k + 1 < chain.size() ? chain[k + 1] : nullptr;
        list->total_real_frames += chain[k]->duration;
    }
    list->current = list->first;
    imglist_update_frames(list);
}
