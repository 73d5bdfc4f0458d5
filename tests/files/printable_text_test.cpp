#include "files/printable_text.h"

#include <gtest/gtest.h>

// Names reach a terminal with every control byte spelled out: nothing a
// name holds can move the cursor, clear the screen or hide a line.
TEST(PrintableText, ControlBytesAreSpelledOut)
{
    const struct {
        std::string name, printed;
    } cases[] = {
        {"take_00001.jpg", "take_00001.jpg"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\rb", "a\\x0db"},
        {"linha\nnova", "linha\\x0anova"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7f"},
        {"barra\\x1b", "barra\\\\x1b"},  // a backslash cannot fake an escape
        {"Ação 3×2", "Ação 3×2"},        // UTF-8 as it is
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.name), c.printed) << c.printed;
}

TEST(PrintableText, MessagesKeepTheirLineEnds)
{
    EXPECT_EQ(printable_lines("Câmera não encontrada (fonte: \x1b[2J).\nUsando a substituta."),
              "Câmera não encontrada (fonte: \\x1b[2J).\nUsando a substituta.");
    for (int c = 0; c < 256; ++c) {
        const std::string out = printable_lines(std::string(1, char(c)));
        for (unsigned char b : out)
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7f)) << c;
    }
}
