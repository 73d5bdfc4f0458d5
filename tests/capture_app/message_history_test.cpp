#include "capture_app/message_history.h"

#include <gtest/gtest.h>

#include <string>

// The session's messages: in order, a repeat said at once kept once, the
// oldest dropped beyond the limit, each line with its time.
TEST(MessageHistory, KeepsWhatWasSaidBoundedAndInOrder)
{
    MessageHistory history;
    history.add("", false, 1);  // nothing said
    history.add("Câmera reconectada.", false, 1);
    history.add("Câmera reconectada.", false, 2);  // the same news again
    history.add("Câmera reconectada.", true, 3);   // ... but now an error
    history.add("Nada a desfazer.", false, 4);
    history.add("Câmera reconectada.", false, 5);  // not at once: kept
    ASSERT_EQ(history.messages().size(), 4u);
    EXPECT_EQ(history.messages()[0].when, 1);
    EXPECT_TRUE(history.messages()[1].error);
    EXPECT_EQ(history.messages()[3].when, 5);

    for (size_t i = 0; i < 3 * kMessageHistoryMax; ++i)
        history.add("mensagem " + std::to_string(i), i % 2 == 0, std::time_t(i));
    ASSERT_EQ(history.messages().size(), kMessageHistoryMax);
    EXPECT_EQ(history.messages().back().text,
              "mensagem " + std::to_string(3 * kMessageHistoryMax - 1));
    EXPECT_EQ(history.messages().front().text,
              "mensagem " + std::to_string(2 * kMessageHistoryMax));
}

TEST(MessageHistory, LinesCarryTheTimeAndIndentTheRest)
{
    MessageHistory history;
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 17;
    noon.tm_hour = 12;
    noon.tm_min = 34;
    noon.tm_sec = 56;
    noon.tm_isdst = -1;
    history.add("A captura não pôde ser gravada.\nMotivo: disco cheio.", true, std::mktime(&noon));
    EXPECT_EQ(history.line_of(history.messages().front()),
              "12:34:56  A captura não pôde ser gravada.\n          Motivo: disco cheio.");
}
