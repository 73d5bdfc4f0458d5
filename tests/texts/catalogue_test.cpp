// The catalogue as a whole: each wording written once, gettext able to read
// it, and no Portuguese sentence left in the code outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_output.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"
#include "texts/text.h"

// Every section at once: two entries of one name do not compile.
#include "texts/camera_texts.h"
#include "texts/capture_texts.h"
#include "texts/common_texts.h"
#include "texts/convert_texts.h"
#include "texts/export_texts.h"
#include "texts/media_texts.h"
#include "texts/planning_texts.h"
#include "texts/player_texts.h"
#include "texts/station_texts.h"
#include "texts/take_texts.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = ZIVO_SOURCE_DIR;

std::string catalogue_files() {
    std::string list;
    const std::string suffix = "_texts.h";
    for (const auto& e : fs::directory_iterator(kSource / "texts")) {
        const std::string name = e.path().filename().string();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            list += " '" + e.path().string() + "'";
    }
    return list;
}

// xgettext reads the catalogue as a translator's tools will; a wording that
// two entries share is listed once with both places.
TEST(Catalogue, EachWordingIsWrittenOnce) {
    const std::string files = catalogue_files();
    ASSERT_FALSE(files.empty());
    const std::string pot =
        command_output("xgettext --from-code=UTF-8 -C -k -kText --no-wrap -o - " + files + " 2>&1");
    ASSERT_NE(pot.find("msgid \"\""), std::string::npos) << pot;
    std::istringstream lines(pot);
    std::string line;
    std::vector<std::string> shared;
    while (std::getline(lines, line))
        if (line.rfind("#: ", 0) == 0 && line.find(' ', 3) != std::string::npos) shared.push_back(line);
    EXPECT_TRUE(shared.empty()) << "the same wording in several entries: " << shared.front();
}

// Every entry is in the one form xgettext extracts (`-kText` sees a call, not
// a brace initialiser; a comment for the translator may come before the
// call), so none is missing from a translator's template.
TEST(Catalogue, EveryEntryIsInTheExtractedForm) {
    const std::regex entry(R"(inline constexpr Text \w+ =\s*(//[^\n]*\n\s*)?Text\(\s*")");
    const std::regex any(R"(constexpr)");
    for (const auto& e : fs::directory_iterator(kSource / "texts")) {
        if (e.path().extension() != ".h" || e.path().filename() == "text.h") continue;
        const std::string s = slurp(e.path().string());
        const auto count = [&s](const std::regex& r) {
            return std::distance(std::sregex_iterator(s.begin(), s.end(), r), std::sregex_iterator());
        };
        EXPECT_EQ(count(entry), count(any)) << e.path().filename();
    }
}

// The string literals of one source file, comments left out.
std::vector<std::pair<int, std::string>> literals(const fs::path& file) {
    const std::string s = slurp(file.string());
    std::vector<std::pair<int, std::string>> out;
    int line = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') ++line;
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            --i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            for (size_t k = i; k < end && k < s.size(); ++k) line += s[k] == '\n';
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (s[i] == '\'') {
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
        } else if (s[i] == '"') {
            std::string lit;
            if (i > 0 && s[i - 1] == 'R') {  // raw string: R"d(...)d"
                const size_t open = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const size_t end = s.find(close, open);
                lit = s.substr(open + 1, end - open - 1);
                for (char c : lit) line += c == '\n';
                i = end + close.size() - 1;
            } else {
                for (++i; i < s.size() && s[i] != '"'; ++i) {
                    if (s[i] == '\\') lit += s[i++];
                    lit += s[i];
                }
            }
            out.emplace_back(line, lit);
        }
    }
    return out;
}

// Portuguese in a literal: an accented letter (U+00C0 to U+00FF but × and
// ÷), or words no English text of ours has. Punctuation alone ("…", " · ")
// says nothing.
bool portuguese(const std::string& literal) {
    for (size_t i = 0; i + 1 < literal.size(); ++i) {
        const unsigned char c = literal[i], next = literal[i + 1];
        if (c == 0xC3 && next >= 0x80 && next <= 0xBF && next != 0x97 && next != 0xB7) return true;
    }
    static const std::regex words(
        R"(\b([Cc]apturas?|[Tt]omadas?|[Aa]rquivos?|[Pp]astas?|[Ff]otos?|[Ee]rro|[Nn]enhuma?|)"
        R"(para|sem|uma|pela|pelo|isso|esta|este|ou|Sair|Abrir|Gravar|Cancelar|Fechar)\b)");
    return std::regex_search(literal, words);
}

// Portuguese words that are data a program reads, not texts it says.
bool is_data(const std::string& file, const std::string& literal) {
    static const std::pair<const char*, const char*> kData[] = {
        // a value the control connection accepts for "no"
        {"station/command_args.cpp", "não"},
    };
    for (const auto& [f, l] : kData)
        if (file == f && literal == l) return true;
    return false;
}

// Folders of the programs' code; tests, benchmarks, fuzz targets and the
// catalogue itself are not looked at.
TEST(Catalogue, NoPortugueseTextOutsideIt) {
    const std::vector<std::string> skipped = {"tests", "bench", "fuzz", "texts", "doc", "scripts",
                                              "hooks", ".git"};
    std::vector<std::string> found;
    for (const auto& dir : fs::directory_iterator(kSource)) {
        const std::string name = dir.path().filename().string();
        if (!dir.is_directory() || name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0) continue;
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string file = fs::relative(e.path(), kSource).string();
            for (const auto& [line, lit] : literals(e.path()))
                if (portuguese(lit) && !is_data(file, lit))
                    found.push_back(file + ":" + std::to_string(line) + ": \"" + lit + "\"");
        }
    }
    std::string all;
    for (const auto& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " texts outside the catalogue:\n" << all;
}

// A gettext catalogue of the zivo domain replaces the wording for a reader
// who asks for its language.
TEST(Catalogue, ReaderLanguageComesFromAGettextCatalogue) {
    const testsupport::TempDir temp("zivo_texts");
    const fs::path dir = temp.path();
    fs::create_directories(dir / "en" / "LC_MESSAGES");
    {
        std::ofstream po(dir / "en.po");
        po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgid \"Foto {1} em {2}.\"\nmsgstr \"Photo in {2}: {1}.\"\n";
    }
    ASSERT_EQ(std::system(("msgfmt -o '" + (dir / "en/LC_MESSAGES/zivo.mo").string() + "' '" +
                           (dir / "en.po").string() + "'")
                              .c_str()),
              0);
    constexpr texts::Text kPhoto = texts::Text("Foto {1} em {2}.");
    constexpr texts::Text kUntranslated = texts::Text("Câmera reconectada.");
    EXPECT_EQ(texts::format(kPhoto, "a.jpg", "tomada"), "Foto a.jpg em tomada.");

    setenv("TEXTDOMAINDIR", dir.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", "en", 1);
    texts::use_reader_language();
    EXPECT_EQ(texts::format(kPhoto, "a.jpg", "tomada"), "Photo in tomada: a.jpg.");
    EXPECT_STREQ(texts::tr(kUntranslated), "Câmera reconectada.");
    unsetenv("LANGUAGE");
}

}  // namespace
