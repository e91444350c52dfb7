// The line settings text: the real port and the scripted fake read it through one parser, so a
// test on the fake cannot pass with a text the hardware port refuses.

#include "platform/LineSettings.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs the full product of the four lists through both ports. Neither port is reset between texts,
// so comparing Settings() after a refusal also checks that both still hold the same earlier value.
TEST(LineSettings, BothPortsAcceptExactlyTheSameTextsAndReadThemBackAlike) {
    const std::vector<std::string> rates = {
        "0",      "50",     "75",    "110",   "134",   "150",   "300",   "600",   "1200",  "1800",
        "2400",   "4800",   "7200",  "9600",  "14400", "19200", "28800", "38400", "57600", "76800",
        "115200", "230400", "09600", "+9600", " 9600", "9600 ", "96OO",  ""};
    const std::vector<std::string> parities = {"n", "N", "e", "E", "o", "m", "S", "x", "", "ne"};
    const std::vector<std::string> dataBits = {"4", "5", "6", "7", "8", "9", ""};
    const std::vector<std::string> stopBits = {"0", "1", "1.5", "2", "3", ""};
    platform::FakeCounter counter;
    platform::FakeSerialPort fake(counter);
    const auto real = platform::CreateSerialPort();
    int accepted = 0;
    for (const std::string& rate : rates) {
        for (const std::string& parity : parities) {
            for (const std::string& data : dataBits) {
                for (const std::string& stop : stopBits) {
                    const std::string text = rate + "," + parity + "," + data + "," + stop;
                    const bool realTakesIt = real->SetSettings(text);
                    EXPECT_EQ(fake.SetSettings(text), realTakesIt) << '"' << text << '"';
                    EXPECT_EQ(fake.Settings(), real->Settings()) << '"' << text << '"';
                    // Adds 1 for a text the real port took and 0 for a refused one, so the total
                    // below shows that the two ports do not merely agree by refusing too much.
                    accepted += realTakesIt;
                }
            }
        }
    }
    // 11 rates, 7 parity texts (5 letters in either case), 4 data sizes, 2 stop sizes.
    EXPECT_EQ(accepted, 11 * 7 * 4 * 2);
    // The loops above join four fields with three commas, so a missing or extra field and a wrong
    // separator need their own texts.
    for (const char* text : {"9600,n,8", "9600,n,8,1,", ",9600,n,8,1", "9600;n;8;1", ""}) {
        EXPECT_FALSE(fake.SetSettings(text)) << text;
        EXPECT_FALSE(real->SetSettings(text)) << text;
    }
}

TEST(LineSettings, ReadsTheFieldsAndWritesThemBackInTheirOwnForm) {
    const auto line = platform::ParseLineSettings("4800,E,7,2");
    // Must be a fatal check, because the lines below dereference the result.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->DataRate, 4800);
    EXPECT_EQ(line->Parity, 'e');
    EXPECT_EQ(line->DataBits, 7);
    EXPECT_EQ(line->StopBits, 2);
    // Only the parity letter changes on the way through: E comes back as e.
    EXPECT_EQ(platform::LineSettingsText(*line), "4800,e,7,2");
    // A default-constructed value writes the same text that a new port reports as its settings.
    EXPECT_EQ(platform::LineSettingsText({}), "9600,n,8,1");
}

} // namespace
