/*
 * Checks json_parse() and JsonValue::write() on fixed text, on values built in code and on random
 * bytes. A parse fills a value and returns true, or returns false with a reason in `why`. Written
 * text is parsed again where possible, so reader and writer are held to the same grammar.
 */
#include "station/json_value.h"

#include <gtest/gtest.h>

namespace {

TEST(Json, ReadsWhatRfc8259Allows)
{
    JsonValue v;
    std::string why;
    ASSERT_TRUE(json_parse(
        R"( {"cmd": "capture", "count": 3, "x": -0.5e2, "on": true, "n": null,
             "list": [1, [], {}], "t": "a\"b\\c\/\n\u00e9\ud83d\ude00ç"} )", v, why))
        << why;
    EXPECT_EQ(v.find("cmd")->as_string(), "capture");
    EXPECT_EQ(v.find("count")->number_text(), "3");
    EXPECT_EQ(v.find("x")->as_number(), -50);
    EXPECT_TRUE(v.find("on")->as_bool());
    EXPECT_EQ(v.find("n")->type(), JsonValue::Type::kNull);
    EXPECT_EQ(v.find("list")->items().size(), 3u);
    // The surrogate pair joins as 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    // The unescaped ç passes through as its own two bytes.
    EXPECT_EQ(v.find("t")->as_string(), "a\"b\\c/\n\xc3\xa9\xf0\x9f\x98\x80\xc3\xa7");
    // Written back and read again: the same text.
    JsonValue again;
    ASSERT_TRUE(json_parse(v.write(), again, why)) << why;
    EXPECT_EQ(again.write(), v.write());
    EXPECT_EQ(v.write().find('\n'), std::string::npos);  // one line
}

TEST(Json, RefusesWhatItDoesNotAllow)
{
    // Besides broken structure and numbers, these hold a raw tab, lone surrogates, and bytes that
    // are not UTF-8: 0xff, an overlong form (c0 af), an encoded surrogate (ed a0 80) and a cut
    // sequence (e2 82). A repeated key is refused too.
    const char* bad[] = {
        "", " ", "{", "}", "{\"a\":1,}", "[1,]", "{'a':1}", "{a:1}", "{\"a\" 1}",
        "{\"a\":1}{}", "{\"a\":1} x", "01", "1.", ".5", "-", "1e", "+1", "NaN", "Infinity",
        "tru", "nul", "\"abc", "\"a\tb\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"",
        "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
        "\"\xe2\x82\"", "{\"a\":1,\"a\":2}", "// c\n{}", "[1 2]",
    };
    for (const char* text : bad) {
        JsonValue v;
        std::string why;
        EXPECT_FALSE(json_parse(text, v, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    // Nesting is bounded: two levels past kJsonMaxDepth are refused, exactly kJsonMaxDepth are
    // read.
    std::string deep(kJsonMaxDepth + 2, '[');
    deep += std::string(kJsonMaxDepth + 2, ']');
    JsonValue v;
    std::string why;
    EXPECT_FALSE(json_parse(deep, v, why));
    std::string fine(kJsonMaxDepth, '[');
    fine += std::string(kJsonMaxDepth, ']');
    EXPECT_TRUE(json_parse(fine, v, why)) << why;
}

TEST(Json, WritesControlCharactersEscaped)
{
    const JsonValue v = JsonValue::object()
                            .set("event", "captured")
                            .set("number", 12)
                            .set("file", std::string("a\x01\"\\\n\x7f" "ção"));
    // Members come out in the order they were set. 0x7f is escaped like the control characters,
    // while ç stays as UTF-8.
    EXPECT_EQ(v.write(),
              "{\"event\": \"captured\", \"number\": 12, \"file\": "
              "\"a\\u0001\\\"\\\\\\n\\u007fção\"}");
}

// Random bytes never crash the reader, and what it accepts it writes back
// as something it accepts again.
TEST(Json, RandomTextNeverBreaksTheReader)
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    unsigned seed = 12345;
    // Characters are picked byte by byte, so the last three bytes also turn up alone or out of
    // order, as broken UTF-8.
    const std::string alphabet = "{}[]\":,0123456789-+.eEtrufalsn \\u\n\x80\xc3\xa9";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // The upper bits are used because the low bits of this generator repeat quickly. Lengths
        // run from 0 to 23.
        const int n = int((seed = seed * 1103515245 + 12345) >> 16) % 24;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245 + 12345;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        JsonValue v;
        std::string why;
        if (json_parse(text, v, why)) {
            JsonValue again;
            EXPECT_TRUE(json_parse(v.write(), again, why)) << text;
        }
    }
}

}  // namespace
