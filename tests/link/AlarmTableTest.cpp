/*
 * Tests how the letters of an alarm reply become flags in the global AlarmTable, and how the table
 * is scanned for acknowledged and unacknowledged alarms. The first two tests drive the table
 * directly; the last two send a real query through the scripted port of ExchangeTest. Because the
 * table outlives a test, the direct tests clear it before they set anything up.
 */
#include "link/AlarmCatalogue.h"
#include "tests/link/ExchangeFixture.h"

using namespace SSPA_Public;

namespace {

// The table as letters: upper case active, lower case latched, "." neither; "!" after an
// acknowledged entry.
std::string Picture() {
    std::string picture;
    for (int i = 0; i < kAlarmCount; ++i) {
        const AlarmEntry& e = AlarmTable[static_cast<std::size_t>(i)];
        // Active is tested first, so an entry with both flags set would print as upper case and
        // hide its latched flag.
        picture += e.Active ? AlarmLetter(i) : e.Latched ? AlarmLetter(i, true) : '.';
        if (e.Acknowledged) {
            picture += '!';
        }
    }
    return picture;
}

void AcknowledgeAll() {
    for (AlarmEntry& e : AlarmTable) {
        e.Acknowledged = true;
    }
}

} // namespace

TEST(AlarmTable, ReplyRuleSetsAtMostOneFlagAndKeepsAcknowledgementsOfPresentAlarms) {
    const auto none = [](int n) { return std::string(static_cast<std::size_t>(n), '.'); };
    struct Case {
        std::string letters;
        std::string picture; // after acknowledging every entry and applying the letters
        bool anyActive;
        bool anyLatched;
    };
    // Letter order does not matter: "ZyX" fills rows 25, 24 and 23. With "aA" the row ends up
    // latched only, and anyActive stays false. In "Q=1?" the characters that are not letters are
    // skipped. Acknowledgements of rows the reply does not name are dropped.
    const Case cases[] = {
        {"Bc", ".B!c!" + none(23), true, true},
        {"aA", "a!" + none(25), false, true},
        {"", none(26), false, false},
        {"ZyX", none(23) + "X!y!Z!", true, true},
        {"Q=1?", none(16) + "Q!" + none(9), true, false},
    };
    for (const Case& c : cases) {
        ClearAlarmTable();
        AcknowledgeAll();
        // Starting from the opposite of the expected value proves that the call writes both
        // results, even for an empty reply.
        bool anyActive = !c.anyActive;
        bool anyLatched = !c.anyLatched;
        ApplyAlarmLetters(c.letters, anyActive, anyLatched);
        EXPECT_EQ(Picture(), c.picture) << c.letters;
        EXPECT_EQ(anyActive, c.anyActive) << c.letters;
        EXPECT_EQ(anyLatched, c.anyLatched) << c.letters;
    }
    // an acknowledged alarm that turns from active to latched stays acknowledged
    ClearAlarmTable();
    bool anyActive = false;
    bool anyLatched = false;
    ApplyAlarmLetters("B", anyActive, anyLatched);
    AlarmTable[1].Acknowledged = true;
    ApplyAlarmLetters("b", anyActive, anyLatched);
    EXPECT_EQ(Picture(), ".b!" + none(24));
}

TEST(AlarmTable, ScanCountsOnlyActiveOrLatchedEntries) {
    ClearAlarmTable();
    bool acknowledged = true;
    bool unacknowledged = true;
    ScanAlarmTable(acknowledged, unacknowledged);
    EXPECT_FALSE(acknowledged);
    EXPECT_FALSE(unacknowledged);

    // The first member must be the acknowledgement for both results to be true: entry 1 is present
    // and acknowledged, entry 2 is present and not acknowledged.
    AlarmTable[1] = {true, true, false};
    AlarmTable[2] = {false, true, false};
    ScanAlarmTable(acknowledged, unacknowledged);
    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(unacknowledged);

    ClearAlarmTable();
    AlarmTable[3].Acknowledged = true; // neither active nor latched
    ScanAlarmTable(acknowledged, unacknowledged);
    EXPECT_FALSE(acknowledged);
    EXPECT_FALSE(unacknowledged);

    AlarmTable[4].Latched = true;
    ScanAlarmTable(acknowledged, unacknowledged);
    EXPECT_FALSE(acknowledged);
    EXPECT_TRUE(unacknowledged);
    ClearAlarmTable();
}

TEST_F(ExchangeTest, AlarmReplyIsReadWithItsOwnExchange) {
    port.QueueReply(BuildFrame(0, "A=Bc"));
    bool anyActive = false;
    bool anyLatched = false;
    ASSERT_TRUE(ReadAlarmReply(anyActive, anyLatched));
    EXPECT_EQ(port.Writes()[0].Bytes, BuildFrame(0, "A?"));
    EXPECT_EQ(Picture(), ".Bc.......................");
    EXPECT_TRUE(anyActive);
    EXPECT_TRUE(anyLatched);

    // a failed exchange leaves every flag as it was
    AlarmTable[1].Acknowledged = true;
    const std::string before = Picture();
    // No reply is queued any more, so the exchange uses up three attempts; with the one write of
    // the first read that makes four.
    EXPECT_FALSE(ReadAlarmReply(anyActive, anyLatched));
    EXPECT_EQ(port.Writes().size(), 4u);
    EXPECT_EQ(Picture(), before);
}

TEST_F(ExchangeTest, AlarmReplyTakesUpToThirtyFiveCharacters) {
    // The capitals A to G follow their lower-case forms and must not turn those rows active, so
    // the picture stays all lower case.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFG"; // with "A=": 35
    port.QueueReply(BuildFrame(0, "A=" + letters));
    bool anyActive = false;
    bool anyLatched = false;
    ASSERT_TRUE(ReadAlarmReply(anyActive, anyLatched));
    EXPECT_EQ(Picture(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(anyActive);
}
