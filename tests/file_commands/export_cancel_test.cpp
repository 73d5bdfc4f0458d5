// Giving up an export part way: whatever the format and wherever the cancel
// comes, the folder holds exactly what it held before, byte for byte (no
// temporary file, no picture of a sequence, no WAV beside a JPEG list); the
// same export not given up then writes everything.
#include "file_commands/animation_files.h"
#include "media/export_cancel.h"
#include "media/export_preset.h"
#include "media/film_sound.h"
#include "media/media_progress.h"
#include "tests/media/video_test_support.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

using namespace videotest;
namespace fs = std::filesystem;

namespace {

// Cancels once `cancel_after` pictures more than `written_before` are written.
std::atomic<long> written_before{0};
std::atomic<long> cancel_after{-1};

void cancel_when_due(const MediaProgress& p)
{
    const long due = cancel_after.load();
    if (due >= 0 && p.pictures_written - written_before.load() >= due)
        export_cancel_request();
}

std::map<std::string, std::string> folder_contents(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] =
            e.is_directory() ? "<dir>"
                             : std::string(std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>());
    }
    return files;
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Case {
    const char* name;    // the file asked for
    const char* preset;  // or "" for the name's own format
    bool sound;          // the film has a sound (beside a sequence: a WAV)
    long pictures;       // what the writers count for the whole export
    std::vector<const char*> written;  // files a whole export leaves
};

class ExportCancel : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        media_progress_listen(cancel_when_due);
        out_ = dir_.file("out");
        fs::create_directory(out_);
        sound_ = dir_.file("tone.wav");
        ASSERT_EQ(run("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=2 '" + sound_ + "'"),
                  0);
    }
    void TearDown() override
    {
        media_progress_listen(nullptr);
        cancel_after = -1;
        export_cancel_clear();
        set_video_export_preset(nullptr);
        set_video_export_sound("", 0);
    }

    // One export, given up after `after` pictures (-1: never).
    bool export_cancelled_after(long after)
    {
        const Case& c = GetParam();
        set_video_export_preset(*c.preset != 0 ? export_preset_named(c.preset)
                                               : export_preset_for_name(c.name));
        set_video_export_sound(c.sound ? sound_ : "", 0);
        export_cancel_clear();
        written_before = media_progress().pictures_written;
        cancel_after = after;
        if (after == 0)
            export_cancel_request();
        List list = make_list(64, 48, {2, 1, 3, 1, 1});  // 5 captures, 8 real frames
        return write_animation_file(list.get(), out_ + "/" + c.name);
    }

    TempDir dir_;
    std::string out_, sound_;
};

TEST_P(ExportCancel, LeavesTheFolderAsItWasWhereverItComes)
{
    const Case& c = GetParam();
    // Old files of the names the export writes: they must stay as they were.
    for (const char* name : c.written)
        write_bytes(out_ + "/" + name, std::string("old ") + name);
    write_bytes(out_ + "/other.txt", "not the export's");
    const auto before = folder_contents(out_);

    // Every cancel point, and random ones again, in random order.
    std::vector<long> points;
    for (long n = 0; n < c.pictures; ++n)
        points.push_back(n);
    std::mt19937 random(24);
    for (int i = 0; i < 6; ++i)
        points.push_back(long(random() % c.pictures));
    std::shuffle(points.begin(), points.end(), random);
    for (long after : points) {
        SCOPED_TRACE("cancelled after " + std::to_string(after) + " pictures");
        EXPECT_FALSE(export_cancelled_after(after));
        EXPECT_TRUE(export_cancel_requested());
        EXPECT_EQ(folder_contents(out_), before);
    }

    // Not given up: every file written anew, nothing else.
    ASSERT_TRUE(export_cancelled_after(-1));
    std::vector<std::string> expected{"other.txt"};
    for (const char* name : c.written)
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::entries_of(out_), expected);
    for (const char* name : c.written)
        EXPECT_NE(folder_contents(out_)[out_ + "/" + name], std::string("old ") + name) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportCancel,
    ::testing::Values(
        Case{"take.mp4", "", true, 8, {"take.mp4"}},
        Case{"take.avi", "", false, 8, {"take.avi"}},
        Case{"take.mov", "edit", true, 8, {"take.mov"}},
        Case{"take.gif", "", false, 8, {"take.gif"}},
        Case{"take.png", "png", true, 8,
             {"take.wav", "take_00001.png", "take_00002.png", "take_00003.png", "take_00004.png",
              "take_00005.png", "take_00006.png", "take_00007.png", "take_00008.png"}},
        Case{"take.tiff", "tiff", false, 8,
             {"take_00001.tiff", "take_00002.tiff", "take_00003.tiff", "take_00004.tiff",
              "take_00005.tiff", "take_00006.tiff", "take_00007.tiff", "take_00008.tiff"}},
        Case{"take.jpg", "", true, 5,
             {"take.wav", "take_00001.jpg", "take_00002.jpg", "take_00003.jpg", "take_00004.jpg",
              "take_00005.jpg"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        return n.substr(n.find('.') + 1) + (info.param.sound ? "_with_sound" : "");
    });

}  // namespace
