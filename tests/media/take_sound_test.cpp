// A sound taken into a take: every kind of sound file FFmpeg reads comes in
// as a copy in the take's folder; files that are no sound to use are refused
// with a clear message and leave the take exactly as it was; a replaced
// sound goes into removed/ and comes back with undo.
#include "media/sound_reader.h"
#include "media/take_sound.h"
#include "take/take.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/take_model_check.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace testsupport;

namespace {

// True only if the shell command ends with status 0. Its output is dropped to keep the test log
// readable.
bool make(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Peer-made sound of `seconds` s: a 440 Hz tone, in the format `name` asks for.
std::string tone(const TempDir& tmp, const std::string& name, double seconds,
                 const std::string& extra = "")
{
    // The extension of the name selects the format. The extra text stands between the tone input
    // and the output path, so it can hold output options as well as a second input. The path is
    // quoted because one name contains a space.
    const std::string path = tmp.file(name);
    make("ffmpeg -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
         std::to_string(seconds) + " " + extra + " '" + path + "'");
    return path;
}

// Replaces an existing file. Binary mode and std::string keep zero bytes intact, which the WAV
// header needs.
void put_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, as WAV files store numbers: 8000 is 0x1f40 and becomes 40 1f 00 00.
std::string le32(uint32_t v)
{
    return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24)};
}

// A WAV header that says ten hours of 8 kHz mono 8-bit sound, and a second of it.
std::string ten_hour_header(const TempDir& tmp)
{
    // One byte per sample makes this 288,000,000 bytes, which still fits the 32-bit size fields.
    const uint32_t data = 10u * 3600u * 8000u;
    // The 36 counts what follows the RIFF size field apart from the samples: 4 for WAVE, 24 for
    // the fmt chunk and 8 for the data chunk's header. The format fields say PCM, one channel, one
    // byte per block, 8 bits. The samples are 0x80, which is silence in unsigned 8-bit sound.
    std::string wav = "RIFF" + le32(36 + data) + "WAVEfmt " + le32(16) +
                      std::string{1, 0, 1, 0} + le32(8000) + le32(8000) + std::string{1, 0, 8, 0} +
                      "data" + le32(data) + std::string(8000, char(0x80));
    put_bytes(tmp.file("ten_hours.wav"), wav);
    return tmp.file("ten_hours.wav");
}

// A take of two captures to import into.
void base_take(Take& take, const std::string& dir)
{
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(take_open(take, dir));
    std::string why;
    ASSERT_TRUE(take_apply(take, plain_capture_edit(take, 0, 2, 1, false), why)) << why;
}

TEST(TakeSound, EverySoundFormatIsCopiedIntoTheTake)
{
    TempDir tmp("zivo_sound");
    // Each pair is a file name and the extra ffmpeg options. The film has its picture stream from
    // an endless test pattern, which -shortest ends with the tone. The name without an extension
    // needs -f wav, because ffmpeg cannot derive a format from it.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"a.wav", ""},
        {"a.flac", ""},
        {"a.mp3", ""},
        {"a.ogg", "-c:a libopus"},
        {"a.opus", ""},
        {"a.m4a", ""},
        {"film.mp4", "-f lavfi -i testsrc2=size=64x48:rate=24 -shortest -map 0:a -map 1:v"},
        {"sem extensao", "-f wav"},
    };
    for (const auto& source : sources) {
        const std::string path = tone(tmp, source.first, 1.5, source.second);
        // A fresh folder and take for each format make every import the first one, with no earlier
        // sound to replace.
        Scratch s("take_sound");
        Take take;
        base_take(take, s.dir);
        TakeHistory history;
        std::string why;
        ASSERT_TRUE(take_sound_import(take, history, path, 0, {}, why)) << source.first << ": " << why;
        EXPECT_EQ(take.sound.file.compare(0, 6, "sound_"), 0);
        // Equal bytes mean that nothing is converted on the way in; even the film keeps its
        // picture stream.
        EXPECT_EQ(read_text(s.dir + "/" + take.sound.file), read_text(path)) << "a copy, byte for byte";
        TakeList list;
        ASSERT_TRUE(take_read(s.dir, list));
        // The list read back from disk must agree with the take in memory.
        EXPECT_TRUE(list.sound == take.sound);
        double seconds = 0;
        EXPECT_TRUE(sound_file_check(s.dir + "/" + take.sound.file, seconds, why)) << why;
        // The tolerance leaves room for lossy formats, which code sound in whole blocks and may
        // come out slightly longer than 1.5 s.
        EXPECT_NEAR(seconds, 1.5, 0.1) << source.first;
    }
}

TEST(TakeSound, BadFilesAreRefusedAndTheTakeStaysAsItWas)
{
    TempDir tmp("zivo_sound");
    const std::string good = tone(tmp, "good.wav", 3);
    // Cut short: the header says 3 s, half of it is there.
    const std::string whole = read_text(good);
    put_bytes(tmp.file("cut.wav"), whole.substr(0, whole.size() / 2));
    put_bytes(tmp.file("text.wav"), "não sou um som\n");
    put_bytes(tmp.file("empty.mp3"), "");
    // convert picks the format by extension, so the picture is made as .png and then renamed to
    // look like a sound.
    make("convert -size 32x32 xc:red '" + tmp.file("picture.png") + "'");
    std::filesystem::rename(tmp.file("picture.png"), tmp.file("picture.mp3"));
    // A FLAC cut short: its header says how many samples it holds.
    const std::string flac = read_text(tone(tmp, "good.flac", 3));
    put_bytes(tmp.file("cut.flac"), flac.substr(0, flac.size() / 2));
    ASSERT_EQ(mkfifo(tmp.file("fifo.wav").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* said;  // a word of the message
    } cases[] = {
        {tmp.file("cut.wav"), "incompleto"},
        {tmp.file("cut.flac"), "incompleto"},
        {tmp.file("text.wav"), "não é um arquivo de som"},
        {tmp.file("empty.mp3"), "não é um arquivo de som"},
        {tmp.file("picture.mp3"), "som"},
        {tmp.file("fifo.wav"), "não é um arquivo comum"},
        {tmp.path(), "não é um arquivo comum"},
        {ten_hour_header(tmp), "10.0 horas"},
        {tmp.file("missing.wav"), "não pôde ser aberto"},
    };
    Scratch s("take_sound");
    Take take;
    base_take(take, s.dir);
    TakeHistory history;
    std::string why;
    // A good sound goes in first, so that each refusal has something it could damage. This import
    // is also the single undo step expected at the end of every round.
    ASSERT_TRUE(take_sound_import(take, history, good, 2, {}, why)) << why;
    for (const auto& c : cases) {
        // Taken anew for every case, so a change is blamed on the file that caused it.
        const auto before = take_snapshot(s.dir);
        const std::string list_before = read_text(take_list_path(s.dir));
        const TakeSound sound_before = take.sound;
        // Cleared so that a message from the previous case cannot satisfy the search below.
        why.clear();
        // A FIFO must not be waited on: the test would hang here.
        stderrOf([&] { EXPECT_FALSE(take_sound_import(take, history, c.path, 0, {}, why)) << c.path; });
        EXPECT_NE(why.find(c.said), std::string::npos) << c.path << ": " << why;
        EXPECT_TRUE(take_snapshot(s.dir) == before) << c.path;
        EXPECT_EQ(read_text(take_list_path(s.dir)), list_before) << c.path;
        EXPECT_TRUE(take.sound == sound_before) << c.path;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(s.dir, ec))
            EXPECT_NE(e.path().filename().string()[0], '.') << "nothing left behind: " << e.path();
        // A refused import must not add an undo step, or undo would seem to do nothing.
        EXPECT_EQ(history.undo_steps().size(), 1u);
    }
}

TEST(TakeSound, AReplacedSoundGoesIntoRemovedAndUndoBringsItBack)
{
    TempDir tmp("zivo_sound");
    const std::string first = tone(tmp, "first.wav", 1);
    const std::string second = tone(tmp, "second.flac", 2);
    Scratch s("take_sound");
    Take take;
    base_take(take, s.dir);
    TakeHistory history;
    std::string why;
    ASSERT_TRUE(take_sound_import(take, history, first, 0, {}, why)) << why;
    const TakeSound old = take.sound;
    ASSERT_TRUE(take_sound_import(take, history, second, 0, {}, why)) << why;
    // The names must differ: the new file lies in the folder while the old one is kept under its
    // own name in removed/.
    EXPECT_NE(take.sound.file, old.file);
    EXPECT_EQ(read_text(s.dir + "/removed/" + old.file), read_text(first));
    ASSERT_TRUE(take_change(take, history, take_edit_sound_shift(take, 5), {}, {}, why)) << why;
    EXPECT_EQ(take.sound.start, 5);
    ASSERT_TRUE(take_change(take, history, take_edit_sound_remove(take), {}, {}, why)) << why;
    TakeList list;
    ASSERT_TRUE(take_read(s.dir, list));
    EXPECT_TRUE(list.sound.file.empty());
    // Back through every step: removed, shifted, replaced.
    TakeView view;
    std::string what;
    // Three changes were made after old was noted, and they are undone in reverse: the removal,
    // the shift to 5, then the replacement. The first import stays in the history.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(take_undo(take, history, view, what, why)) << why;
    EXPECT_TRUE(take.sound == old);
    EXPECT_EQ(read_text(s.dir + "/" + old.file), read_text(first));
    // Opening the folder afresh shows that the undo reached the disk and not just the take in
    // memory.
    Take reopened;
    ASSERT_TRUE(take_open(reopened, s.dir));
    EXPECT_TRUE(reopened.sound == old);
}

TEST(TakeSound, AMissingSoundIsSaidAndThePicturesOpen)
{
    Scratch s("take_sound");
    Take take;
    base_take(take, s.dir);
    // Overwrites the list by hand with a sound line between the two captures. It names a file that
    // does not exist in the folder.
    put_bytes(take_list_path(s.dir), "take_00001.jpg 1\n#sound sound_001.wav 0 on\ntake_00002.jpg 3\n");
    Take reopened;
    TakeOpenReport report;
    // The ASSERT leaves only the lambda when it fails, so the checks below still run.
    stderrOf([&] { ASSERT_TRUE(take_open(reopened, s.dir, report)); });
    EXPECT_EQ(reopened.shots.size(), 2u);
    // The name of the missing sound is kept in the take rather than dropped, and the report has to
    // mention it.
    EXPECT_EQ(reopened.sound.file, "sound_001.wav");
    const std::string said = take_open_report_text(report);
    EXPECT_NE(said.find("sound_001.wav"), std::string::npos) << said;
    EXPECT_NE(said.find("sem som"), std::string::npos) << said;
}

}  // namespace
