/*
 * Pins the device link's text frame to fixed values: how it is built, how its check character is
 * formed, how long it takes to send, and how a reply is accepted. A frame is "{", an address
 * character, the text, the check character and "}", four bytes more than its text. The reply test
 * builds its inputs with BuildFrame but first compares one with a literal, so matching mistakes in
 * building and checking cannot cancel out.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"

using namespace SSPA_Public;

TEST(Frame, BuildsAddressedFramesWithCheckCharacter) {
    // The sum covers address and text but not the braces: 64 + 67 + 84 + 63 = 278, low byte 22,
    // and 32 + 22 is '6'.
    EXPECT_EQ(BuildFrame(0, "CT?"), "{@CT?6}");
    EXPECT_EQ(BuildFrame(1, "S?"), "{AS?0}");
    // The address character is 64 plus the address, so 31 gives 95, '_'.
    EXPECT_EQ(BuildFrame(31, "")[1], '_');
}

TEST(Frame, CheckCharacterStaysBetweenBlankAndUnderscore) {
    // One-byte strings reach each possible low byte of the sum.
    for (int sum = 0; sum < 256; ++sum) {
        const std::string one(1, static_cast<char>(sum));
        const char check = ChecksumChar(one);
        EXPECT_GE(check, ' ') << sum;
        EXPECT_LE(check, '_') << sum;
    }
    // the low byte of the sum counts: 0xC0 folds to 3
    EXPECT_EQ(ChecksumChar(std::string(1, '\xC0')), static_cast<char>(32 + 3));
    // 0x80 twice is 256, whose low byte is 0, hence a blank.
    EXPECT_EQ(ChecksumChar(std::string(2, '\x80')), ' ');
}

TEST(Frame, TransmitSecondsFromSettingsText) {
    struct Case {
        const char* settings;
        int length;
        double seconds;
    };
    // Each expectation is bits per character * length / rate + 0.01 s. Empty settings count as 12
    // bits at 9600, the longest character.
    const Case cases[] = {
        {"9600,n,8,1", 7, 10.0 * 7 / 9600 + 0.01},
        {"2400,e,8,1", 7, 11.0 * 7 / 2400 + 0.01},
        {"9600,e,7,1", 10, 10.0 * 10 / 9600 + 0.01},
        {"9600,n,8,2", 7, 11.0 * 7 / 9600 + 0.01},
        {"300,n,8,1", 7, 10.0 * 7 / 300 + 0.01},
        {"1200,o,8,1", 7, 11.0 * 7 / 1200 + 0.01},
        {"19200,n,8,1", 7, 10.0 * 7 / 9600 + 0.01}, // faster rates count as 9600
        {"115200,e,7,2", 7, 11.0 * 7 / 9600 + 0.01},
        {"", 7, 12.0 * 7 / 9600 + 0.01},
        // slower rates than 9600 that the three-letter test does not name count as themselves
        {"4800,n,8,1", 20, 10.0 * 20 / 4800 + 0.01},
        {"600,e,8,2", 7, 12.0 * 7 / 600 + 0.01},
        {"110,n,8,1", 7, 10.0 * 7 / 110 + 0.01},
        {"4800,x,8,1", 7, 11.0 * 7 / 9600 + 0.01}, // no port takes it: counted as before
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TransmitSeconds(c.settings, c.length), c.seconds) << c.settings;
    }
    EXPECT_NEAR(TransmitSeconds("9600,n,8,1", 7), 0.0172917, 1e-7);
}

TEST(Frame, ReplyChecksInTheExchangeOrder) {
    const std::string good = BuildFrame(0, "CT=120W C-BAND");
    ASSERT_EQ(good, "{@CT=120W C-BANDA}");
    std::string badCheck = good;
    // The check character sits just before "}". 'B' is one off the right 'A'.
    badCheck[badCheck.size() - 2] = 'B';
    struct Case {
        std::string received;
        int address;
        const char* expected;
        FrameCheck result;
    };
    const Case cases[] = {
        {good, 0, "CT=", FrameCheck::Ok},
        {"", 0, "", FrameCheck::Empty},
        {good.substr(1), 0, "", FrameCheck::BadBraces},
        {good.substr(0, good.size() - 1), 0, "", FrameCheck::BadBraces},
        {"{", 0, "", FrameCheck::BadBraces},
        {"{}", 0, "", FrameCheck::BadChecksum},
        {badCheck, 0, "CT=", FrameCheck::BadChecksum},
        {good, 5, "CT=", FrameCheck::WrongAddress},
        {BuildFrame(5, "CT=x"), 5, "CT=", FrameCheck::Ok},
        {BuildFrame(9, "CT=x"), 0, "CT=", FrameCheck::Ok},
        {good, 0, "CV=", FrameCheck::ExpectedMissing},
        {good, 0, "ct=", FrameCheck::ExpectedMissing},
        // a frame whose check character is also its address character carries no text
        {"{ }", 0, "", FrameCheck::Ok},
    };
    for (const Case& c : cases) {
        // The marker shows that a rejected frame leaves the caller's text alone.
        std::string text = "untouched";
        EXPECT_EQ(CheckReplyFrame(c.received, c.address, c.expected, text), c.result) << c.received;
        if (c.result != FrameCheck::Ok) {
            EXPECT_EQ(text, "untouched");
        }
    }
    std::string text;
    ASSERT_EQ(CheckReplyFrame(good, 0, "CT=", text), FrameCheck::Ok);
    EXPECT_EQ(text, "CT=120W C-BAND");
    // The sum over nothing is 0, so a blank is the right check character here.
    ASSERT_EQ(CheckReplyFrame("{ }", 0, "", text), FrameCheck::Ok);
    EXPECT_EQ(text, "");
}
