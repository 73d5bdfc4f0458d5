#include <gtest/gtest.h>

#include "texts/text.h"

namespace {

struct FillCase {
    const char* pattern;
    std::vector<std::string> arguments;
    const char* expected;
};

TEST(Texts, FillInPutsEachArgumentInItsPlace) {
    const FillCase cases[] = {
        {"Câmera reconectada.", {}, "Câmera reconectada."},
        {"Foto {1} em {2}.", {"a.jpg", "tomada"}, "Foto a.jpg em tomada."},
        // A translation may change the order of the arguments.
        {"{2} holds {1}", {"a", "b"}, "b holds a"},
        {"{1}{1}", {"x"}, "xx"},
        // Braces that are not a place are kept, and so is a place with no argument.
        {"{} {x} {0} {3}", {"a"}, "{} {x} {0} {3}"},
        {"fim {", {}, "fim {"},
        {"{1", {"a"}, "{1"},
        // An argument is never read again as a pattern.
        {"{1} e {2}", {"{2}", "b"}, "{2} e b"},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(texts::fill_in(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(Texts, FormatTakesNumbersAndStrings) {
    constexpr texts::Text kCount{"{1} capturas de {2} em {3}"};
    EXPECT_EQ(texts::format(kCount, 3, std::string("take"), "dir"), "3 capturas de take em dir");
    EXPECT_EQ(texts::format(kCount, -1, static_cast<size_t>(5000000000u), nullptr),
              "-1 capturas de 5000000000 em ");
}

}  // namespace
