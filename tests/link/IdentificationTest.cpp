#include <gtest/gtest.h>

#include "link/Identification.h"

using namespace SSPA_Public;

// The type text: the first rule that matches wins, so the C-band rules come before band K's.
TEST(Identification, TypeTextGivesTheDeviceKind) {
    struct Case {
        const char* text;
        DeviceTypeCode type;
        bool singleModule;
        bool kBand;
    };
    const Case cases[] = {
        {"60W C-BAND", CBand60W, true, false},
        {"120W C-BAND", CBand120W, true, false},
        {"240W C-BAND", CBand240W, false, false}, // holds "40" too
        {"40W K-BAND", KBand40W, true, true},
        {"80W K-BAND", KBand80W, false, true},
        {"K40 C60", CBand60W, true, false},
        {"Zelm RCU-12", RedundancyController, false, false},
        {"Zelm 60W C-BAND", RedundancyController, false, false},
        {"Mystery amplifier", UnknownSSPA, false, false},
        {"120W c-band", UnknownSSPA, false, false}, // case-sensitive
        {"zelm", UnknownSSPA, false, false},
        {"", UnknownSSPA, false, false},
        {"C-BAND", UnknownSSPA, false, false},
        {"100W K-BAND", UnknownSSPA, false, false},
    };
    for (const Case& c : cases) {
        const TypeIdentity identity = TypeIdentityOf(c.text);
        EXPECT_EQ(identity.Type, c.type) << c.text;
        EXPECT_EQ(identity.SingleModule, c.singleModule) << c.text;
        EXPECT_EQ(identity.KBand, c.kBand) << c.text;
    }
}

// The version is read from the four characters that begin one before the first ".".
TEST(Identification, FirmwareLabelGivesTheClass) {
    struct Case {
        const char* label;
        int16_t firmwareClass;
    };
    const Case cases[] = {
        {"7734M-02 V6.0", 2},
        {"7734M-02 V5.12", 1},
        {"7734M-02 V6.10", 3},
        {"7734M-02 V10.2", 1}, // read as 0.2
        {"7734M-02 V6", 1},    // no "."
        {"", 1},
        {".6", 1}, // a "." in first place
        {"V7", 1},
        {"7.5", 3},
        {"V6.00", 2},
        {"V6.001", 2}, // four characters: "6.00"
        {"7740Z-01 V2.3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirmwareClassOf(c.label), c.firmwareClass) << c.label;
    }
}

// "Vorlix" is tested before "Vorl", which it holds; class 1 is platform 1 whatever it says.
TEST(Identification, PlatformTextGivesThePlatform) {
    struct Case {
        int16_t firmwareClass;
        const char* reply;
        int16_t platform;
    };
    const Case cases[] = {
        {2, "CH=Tesk-2", 2}, {3, "CH=Vorlix-B", 4}, {2, "CH=Vorl", 3}, {2, "CH=Tesk Vorlix", 2},
        {2, "CH=Halm", 1},   {3, "CH=", 1},         {2, "CH=vorl", 1}, {1, "CH=Vorlix-B", 1},
        {1, "", 1},          {3, "Vorlix Vorl", 4}, {2, "CH=TESK", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HardwarePlatformOf(c.firmwareClass, c.reply), c.platform)
            << c.firmwareClass << " " << c.reply;
    }
}
