#include <gtest/gtest.h>

#include "link/StatusLetters.h"

#include <optional>

using namespace SSPA_Public;

// Every group of the status letters read from one reply: each group by its first letter present,
// case-sensitively, and the same letter meaning another thing to the other device kind.
TEST(StatusLetters, EachGroupIsReadByItsFirstLetterPresent) {
    struct Case {
        const char* letters;
        CommsMode comms;
        std::optional<OperatingStateCode> state;
        std::optional<RFUserSetting> rf;
        bool directIO;
        bool moduleFail;
        std::optional<TempCompMode> tempComp;
        std::optional<BeeperSetting> beeper;
        std::optional<EEPROMStorage> eeprom;
        std::optional<ControllerMode> controller;
    };
    using enum CommsMode;
    const auto online = OperatingStateCode::Online;
    const auto standby = OperatingStateCode::Standby;
    const auto maintenance = OperatingStateCode::Maintenance;
    const Case cases[] = {
        {"", REM, {}, {}, false, false, {}, {}, {}, {}},
        // an SSPA's beeper "A" is the controller's automatic mode
        {"OTCAR", REM, online, RFUserSetting::On, false, false, TempCompMode::On, BeeperSetting::On,
         EEPROMStorage::On, ControllerMode::Automatic},
        {"SXDUQF",
         REM,
         standby,
         RFUserSetting::Muted,
         true,
         false,
         TempCompMode::Off,
         BeeperSetting::Off,
         EEPROMStorage::Off,
         {}},
        {"MTH",
         REM,
         maintenance,
         RFUserSetting::On,
         false,
         false,
         TempCompMode::Max,
         {},
         {},
         ControllerMode::Manual},
        {"ZMTLA",
         RLO,
         maintenance,
         RFUserSetting::On,
         false,
         false,
         TempCompMode::Min,
         BeeperSetting::On,
         {},
         ControllerMode::Automatic},
        {"LHUC", REM, {}, {}, false, false, TempCompMode::On, {}, {}, {}}, // C before U, H, L
        {"MSO", REM, online, {}, false, false, {}, {}, {}, ControllerMode::Manual},
        {"XTBD", REM, {}, RFUserSetting::On, true, true, {}, {}, {}, {}}, // T before X
        {"QA", REM, {}, {}, false, false, {}, BeeperSetting::On, {}, ControllerMode::Automatic},
        {"FR", REM, {}, {}, false, false, {}, {}, EEPROMStorage::On, {}},
        {"Y", LLO, {}, {}, false, false, {}, {}, {}, {}},
        {"Z", RLO, {}, {}, false, false, {}, {}, {}, {}},
        {"ZY", LLO, {}, {}, false, false, {}, {}, {}, {}},
        {"MZ", RLO, maintenance, {}, false, false, {}, {}, {}, ControllerMode::Manual},
        {"MA",
         REM,
         maintenance,
         {},
         false,
         false,
         {},
         BeeperSetting::On,
         {},
         ControllerMode::Automatic},
        {"otcaryzmxdb", REM, {}, {}, false, false, {}, {}, {}, {}},
        {"otca", REM, {}, {}, false, false, {}, {}, {}, {}},
        {"yzam", REM, {}, {}, false, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommsModeOf(c.letters), c.comms) << c.letters;
        EXPECT_EQ(OperatingStateOf(c.letters), c.state) << c.letters;
        EXPECT_EQ(RFUserSettingOf(c.letters), c.rf) << c.letters;
        EXPECT_EQ(HasLetter(c.letters, RFMuteCause::DirectIO), c.directIO) << c.letters;
        EXPECT_EQ(HasLetter(c.letters, RFMuteCause::ModuleFail), c.moduleFail) << c.letters;
        EXPECT_EQ(TempCompModeOf(c.letters), c.tempComp) << c.letters;
        EXPECT_EQ(BeeperSettingOf(c.letters), c.beeper) << c.letters;
        EXPECT_EQ(EEPROMStorageOf(c.letters), c.eeprom) << c.letters;
        EXPECT_EQ(ControllerModeOf(c.letters), c.controller) << c.letters;
    }

    // a reader with an order of its own
    EXPECT_EQ(FirstOf("UC", {TempCompMode::Off, TempCompMode::On}), TempCompMode::Off);
    EXPECT_EQ(FirstOf("NA", {PathPriority::PathA, PathPriority::PathB}), PathPriority::PathA);
    EXPECT_EQ(FirstOf("N", {PathPriority::PathA, PathPriority::PathB}), std::nullopt);
    EXPECT_EQ(LetterText(OperatingStateCode::Standby), "S");
    EXPECT_EQ(LetterOf(RFUserSetting::Muted), 'X');
}

TEST(StatusLetters, TheOtherRepliesLettersDigitsAndWords) {
    struct Case {
        const char* value;
        std::optional<ControllerConfig> config;
        std::optional<PathPriority> priority;
    };
    const Case cases[] = {
        {"=1", ControllerConfig::OneToOne, {}},
        {"=2", ControllerConfig::OneToTwo, {}},
        {"=21", ControllerConfig::OneToOne, {}},
        {"=3", {}, {}},
        {"", {}, {}},
        {"=N", {}, PathPriority::None},
        {"=A", {}, PathPriority::PathA},
        {"=B", {}, PathPriority::PathB},
        {"=AN", {}, PathPriority::None}, // N before A, B
        {"=BA", {}, PathPriority::PathA},
        {"=n", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerConfigOf(c.value), c.config) << c.value;
        EXPECT_EQ(PathPriorityOf(c.value), c.priority) << c.value;
    }

    EXPECT_TRUE(HasLetter("12?", PathSelection::Unknown));
    EXPECT_TRUE(HasLetter("=3", PathSelection::SSPA3));
    EXPECT_FALSE(HasLetter("=1", PathSelection::SSPA2));
    EXPECT_TRUE(HasLetter("1", ConverterType::Maker));
    EXPECT_FALSE(HasLetter("1", ConverterType::Generic));
    EXPECT_FALSE(HasLetter("N", 'A'));
    EXPECT_TRUE(HasLetter("OTAR", 'T'));
    EXPECT_FALSE(HasLetter("OTAR", 't'));
    EXPECT_FALSE(HasLetter("", 'O'));

    EXPECT_TRUE(SSPAOnline("13", 1));
    EXPECT_FALSE(SSPAOnline("13", 2));
    EXPECT_TRUE(SSPAOnline("13", 3));
    EXPECT_FALSE(SSPAOnline("0123", 0));
    EXPECT_FALSE(SSPAOnline("1234", 4));

    EXPECT_TRUE(HasWord("CS=OFF", kAmpShutdownOffWord));
    EXPECT_FALSE(HasWord("CS=ON", kAmpShutdownOffWord));
    EXPECT_TRUE(HasWord("CA=LATCHED", kAlarmStyleLatchedWord));
    EXPECT_FALSE(HasWord("CA=LATCHED", kAlarmStyleFleetingWord));
    EXPECT_TRUE(HasWord("CA=FLEETING", kAlarmStyleFleetingWord));
    EXPECT_TRUE(HasWord("CX=LOW", kAuxAlarmSenseLowWord));
    EXPECT_FALSE(HasWord("CX=low", kAuxAlarmSenseLowWord));
    EXPECT_TRUE(HasWord("CF=OFF", kFanControlOffWord));
}
