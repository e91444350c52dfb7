#include <gtest/gtest.h>

#include "widgets/Latin1.h"

// Every byte of a reply is one character, also above 127, and back again; what Latin-1 cannot
// hold goes out as "?".
TEST(Latin1, ReplyBytesAreCharactersAndBack) {
    const std::string bytes("45.0\xB0"
                            "C \xE9\xFF\x01",
                            10);
    const QString text = widgets::FromLatin1(bytes);
    ASSERT_EQ(text.size(), 10);
    EXPECT_EQ(text[4], QChar(0x00B0));
    EXPECT_EQ(text[7], QChar(0x00E9));
    EXPECT_EQ(text[8], QChar(0x00FF));
    EXPECT_EQ(text[9], QChar(0x0001));
    EXPECT_EQ(widgets::ToLatin1(text), bytes);

    EXPECT_EQ(widgets::ToLatin1(QString::fromUtf8("12\u20AC5")), "12?5");
    EXPECT_EQ(widgets::FromLatin1(std::string_view("7\0"
                                                   "8",
                                                   3))
                  .size(),
              3);
    EXPECT_TRUE(widgets::FromLatin1({}).isEmpty());
}
