// A viewer that is never shown, with helpers to fill its animation with
// captures that carry a one-letter tag in their first pixel byte.
#ifndef ZIVO_TESTS_VIEWER_FIXTURE_H
#define ZIVO_TESTS_VIEWER_FIXTURE_H

#include "viewer/image_viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer = std::make_unique<ImageViewer>(0, 0, 720, 480);
        viewer->mode = 1;
        ASSERT_EQ(1, viewer->initialize(4, 2));
    }

    ImgList* anim() { return viewer->anim_list; }

    // Appends one capture per tag; durations default to 1.
    void add(const std::string& tags, const std::vector<int>& durations = {})
    {
        for (size_t i = 0; i < tags.size(); ++i) {
            auto* f = new zivo::Frame(4, 2);
            f->GetData()[0] = static_cast<unsigned char>(tags[i]);
            imglist_insert(anim(), imgnode_alloc(f, 3, durations.empty() ? 1 : durations[i]));
        }
    }

    // n captures of duration 1, tagged by their number (1 -> 'a').
    void add_numbered(int n)
    {
        for (int i = 0; i < n; ++i)
            add(std::string(1, static_cast<char>('a' + i)));
    }

    static std::string tags_of(ImgList* list)
    {
        std::string s;
        for (ImgNode* n = list->first; n != nullptr; n = n->next)
            s += static_cast<char>(n->frame->GetData()[0]);
        return s;
    }

    static ImgNode* node_at(ImgList* list, int fnum)
    {
        for (ImgNode* n = list->first; n != nullptr; n = n->next)
            if (n->fnum == fnum)
                return n;
        return nullptr;
    }

    std::unique_ptr<ImageViewer> viewer;
};

#endif
