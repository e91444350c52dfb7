// The load sequence: reads the device's whole configuration once per opening, one query at a
// time, each followed by a short wait in which the window stays usable. A failed exchange
// closes the window; a closed window ends the sequence.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QLabel>
#include <functional>

using namespace SSPA_Public;
using namespace settings;
using widgets::Select;

namespace {

bool Ask(const std::string& command, uint8_t longest, const std::string& expected,
         std::string& reply) {
    return SendCommand(command, reply, kCommandAttempts, longest, expected);
}

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

void frmSettings::ShowStatusLetters(std::string_view letters) {
    switch (TempCompFromStatus(letters)) {
    case TempCompChoice::On:
        Select(optTempCompOn);
        break;
    case TempCompChoice::Off:
        Select(optTempCompOff);
        break;
    case TempCompChoice::Max:
        Select(optTempCompMax);
        break;
    case TempCompChoice::Min:
        Select(optTempCompMin);
        break;
    case TempCompChoice::None:
        break;
    }
    switch (ModeFromStatus(letters)) {
    case ModeChoice::Online:
        Select(optModeOnline);
        break;
    case ModeChoice::Standby:
        Select(optModeStandby);
        break;
    case ModeChoice::Maint:
        Select(optModeMaint);
        break;
    case ModeChoice::None:
        break;
    }
    Select(BeeperOnFromStatus(letters) ? optBeeperOn : optBeeperOff);
}

void frmSettings::SelectPriority(std::string_view value) {
    if (Has(value, "N")) {
        Select(optZelmNone);
    } else if (Has(value, "A")) {
        Select(optZelmPathA);
    } else if (Has(value, "B")) {
        Select(optZelmPathB);
    }
}

void frmSettings::SetAndShow(widgets::SpinButton* spin, int value, void (frmSettings::*show)(),
                             frmSettings* window) {
    const int held = std::clamp(value, spin->Min(), spin->Max());
    if (held == spin->Value()) {
        (window->*show)(); // the box shows the value even when it did not change
    } else {
        spin->SetValue(held); // its Change shows it
    }
}

// Waits with the event loop running, closes the window when the link has failed, and tells
// whether the sequence may go on.
bool frmSettings::StepClose(int opening) {
    PollHeartbeat = true;
    WaitSeconds(widgets::kLoopWaitSeconds);
    if (LinkFailed && StillOpen(opening)) {
        Unload();
    }
    return StillOpen(opening);
}

void frmSettings::LoadDeviceSettings() {
    const int opening = opening_;
    loadRunning_ = true;
    emit LoadStarted();
    tmrForcePollResume.start();
    WaitSeconds(widgets::kLoopWaitSeconds);
    if (LinkFailed && StillOpen(opening)) {
        Unload(); // the identification failed
    }

    bool finished = false;
    if (StillOpen(opening)) {
        std::string reply;
        bool goOn = true;
        if (Ask("CV?", kReplyChars, "CV=", reply)) {
            EnableGroup(Group::FirmwareVersion);
            lblFirmwareVersion->setText(Latin1(ValueText(reply, 3)));
        }
        goOn = StepClose(opening);
        if (goOn) {
            if (Ask("U?", kShortReplyChars, "U=", reply)) {
                // An empty or impossible address moves nothing and leaves the group disabled.
                if (const auto address = AddressFromReply(ValueText(reply, 2))) {
                    EnableGroup(Group::Address);
                    SetAndShow(updwnSSPAAddress, *address, &frmSettings::updwnSSPAAddress_Change,
                               this);
                }
            }
            goOn = StepClose(opening);
        }
        if (goOn) {
            finished =
                DeviceType == RedundancyController ? LoadController(opening) : LoadSSPA(opening);
        }
    }
    if (finished) {
        tmrForcePollResume.stop();
    }
    loadRunning_ = false;
    emit LoadEnded();
}

bool frmSettings::LoadController(int opening) {
    std::string reply;
    if (Ask("CM?", kReplyChars, "CM=", reply)) {
        const std::string_view v = ValueText(reply, 2);
        if (Has(v, "1")) {
            Select(optZelm_11);
        } else if (Has(v, "2")) {
            Select(optZelm_12);
        }
    }
    if (!StepClose(opening)) {
        return false;
    }
    if (optZelm_12->isChecked()) {
        SetControlsEnabled({fraZelmPriority}, true);
        SetControlsShown({fraZelmPriority}, true);
        if (Ask("CP?", kReplyChars, "CP=", reply)) {
            SelectPriority(ValueText(reply, 2));
        }
        if (!StepClose(opening)) {
            return false;
        }
    } else {
        SetControlsEnabled({fraZelmPriority}, false);
        SetControlsShown({fraZelmPriority}, false);
    }
    EnableGroup(Group::ZelmPriority);
    EnableGroup(Group::ZelmConfig);
    return true;
}

bool frmSettings::LoadSSPA(int opening) {
    std::string reply;
    const bool classOne = FirmwareClass == 1;

    if (classOne) {
        EnableGroup(Group::HardwarePlatform);
        lblHWPlatform->setText("Halm/Tiso");
    } else if (Ask("CH?", kReplyChars, "CH=", reply)) {
        EnableGroup(Group::HardwarePlatform);
        lblHWPlatform->setText(Latin1(ValueText(reply, 3)));
    }
    if (!StepClose(opening)) {
        return false;
    }

    if (!classOne && HardwarePlatform == 2) {
        if (Ask("TX?", kShortReplyChars, "TX=", reply)) {
            EnableGroup(Group::Transceiver);
            Select(Has(ValueText(reply, 3), "1") ? optTxMarvane : optTxOther);
        }
    } else {
        SetControlsEnabled({fraTransceiver, optTxMarvane, optTxOther}, false);
        SetControlsShown({fraTransceiver, optTxMarvane, optTxOther}, false);
    }
    if (!StepClose(opening)) {
        return false;
    }

    const struct {
        const char* command;
        const char* expected;
        Group group;
        widgets::SpinButton* spin;
        void (frmSettings::*show)();
    } thresholds[] = {
        {"T1?", "T1=", Group::MinimumRF, updwnRFMin, &frmSettings::updwnRFMin_Change},
        {"T2?", "T2=", Group::MaximumRF, updwnRFMax, &frmSettings::updwnRFMax_Change},
    };
    for (const auto& t : thresholds) {
        if (Ask(t.command, kReplyChars, t.expected, reply)) {
            EnableGroup(t.group);
            SetAndShow(t.spin, ThresholdTenths(ValueText(reply, 3)), t.show, this);
        }
        if (!StepClose(opening)) {
            return false;
        }
    }

    const bool reflected =
        HardwarePlatform == 4 && DeviceType >= CBand60W && DeviceType <= CBand240W;
    if (reflected) {
        if (Ask("T3?", kReplyChars, "T3=", reply)) {
            EnableGroup(Group::ReflectedRF);
            SetControlsShown(
                {fraReflectedThreshold, lblReflectedMax, txtReflectedMax, updwnReflectedMax}, true);
            SetAndShow(updwnReflectedMax, ThresholdTenths(ValueText(reply, 3)),
                       &frmSettings::updwnReflectedMax_Change, this);
        }
    } else {
        SetControlsEnabled({fraReflectedThreshold, txtReflectedMax, updwnReflectedMax}, false);
        SetControlsShown({fraReflectedThreshold, txtReflectedMax, updwnReflectedMax}, false);
    }
    if (!StepClose(opening)) {
        return false;
    }

    // Amplifier shutdown, alarm style, auxiliary sense: a word anywhere in the whole reply.
    const struct {
        const char* command;
        const char* expected;
        bool frmSettings::*loaded;
        Group group;
        const char* word;
        widgets::OptionButton* ifWord;
        widgets::OptionButton* otherwise;
    } choices[] = {
        {"CS?", "CS=", &frmSettings::ShutdownLoaded, Group::Shutdown, "OFF", optAmpShutdownOff,
         optAmpShutdownOn},
        {"CA?", "CA=", &frmSettings::AlarmStyleLoaded, Group::AlarmStyle, "LATCHED",
         optAlarmLatching, optAlarmFleeting},
        {"CX?", "CX=", &frmSettings::AuxSenseLoaded, Group::AuxSense, "LOW", optAuxLow, optAuxHigh},
    };
    for (const auto& c : choices) {
        if (Ask(c.command, kReplyChars, c.expected, reply)) {
            this->*c.loaded = true;
            EnableGroup(c.group);
            Select(Has(reply, c.word) ? c.ifWord : c.otherwise);
        }
        if (!StepClose(opening)) {
            return false;
        }
    }

    if (Ask("S?", kReplyChars, "S=", reply)) {
        TempCompLoaded = true;
        EnableGroup(Group::TempComp);
        ModeLoaded = true;
        EnableGroup(Group::Mode);
        EnableGroup(Group::ModeMaint);
        SetControlsShown({fraBeeper, optBeeperOn, optBeeperOff}, HardwarePlatform == 2);
        BeeperLoaded = true;
        EnableGroup(Group::Beeper);
        ShowStatusLetters(ValueText(reply, 2));
    }
    if (!StepClose(opening)) {
        return false;
    }

    SetControlsEnabled({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, false);
    SetControlsShown({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, false);
    if (FirmwareClass == 3 && HardwarePlatform == 2 && Ask("CF?", kReplyChars, "CF=", reply)) {
        FanControlLoaded = true;
        SetControlsShown({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, true);
        EnableGroup(Group::FanControl);
        Select(Has(ValueText(reply, 3), "OFF") ? optFanCtrlOff : optFanCtrlOn);
    }
    if (!StepClose(opening)) {
        return false;
    }

    return LoadRFTempCompTable(opening) && LoadTempCompTable(opening) &&
           LoadRFLevelTable(opening) && LoadPiNTable(opening);
}

// Queries the points of a table one by one, each followed by a step close; false when the
// load must end.
bool frmSettings::LoadPoints(int opening, int count, const std::function<void(int)>& ask) {
    for (int i = 0; i < count; ++i) {
        ask(i);
        if (!StepClose(opening)) {
            return false;
        }
    }
    return true;
}

bool frmSettings::LoadRFTempCompTable(int opening) {
    if (FirmwareClass == 1) {
        SetControlsShown({fraRFTCPoints, lblRFTCComp, txtRFTCComp, lblRFTCTemp, txtRFTCTemp,
                          lblScrollRFTempComp, updwnRFTempComp, txtRFTempCompPoint},
                         false);
        return true;
    }
    const bool read = LoadPoints(opening, kRFTempCompPoints, [this](int i) {
        const std::string name = TablePointName("RT", i + 1);
        std::string reply;
        if (Ask(name + "?", kReplyChars, name, reply)) {
            ReadTempCompPoint(ValueText(reply, 4), RFTempCompTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    RFTempCompTableLoaded = true;
    enteredRFTempComp_ = {}; // typed at an earlier opening, for what the device held then
    EnableGroup(Group::RFTempCompPoints);
    SetAndShow(updwnRFTempComp, 0, &frmSettings::updwnRFTempComp_Change, this);
    return true;
}

bool frmSettings::LoadTempCompTable(int opening) {
    const bool read = LoadPoints(opening, kTempCompPoints, [this](int i) {
        std::string reply;
        if (FirmwareClass == 1) {
            // addressed by its fixed temperature: "H-050?" ... "H+125?"
            const std::string name = ClassOnePointName(i);
            if (Ask(name + "?", kShortReplyChars, name, reply)) {
                ReadClassOneTempCompPoint(reply, i, TempCompTable[size_t(i)]);
            }
            return;
        }
        const std::string name = TablePointName("H", i + 1);
        if (Ask(name + "?", kReplyChars, name, reply)) {
            ReadTempCompPoint(ValueText(reply, 3), TempCompTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    TempCompTableLoaded = true;
    enteredTempComp_ = {};
    EnableGroup(Group::TempCompPoints);
    EnableGroup(Group::TempCompTemperature);
    SetAndShow(updwnTempComp, 0, &frmSettings::updwnTempComp_Change, this);
    return true;
}

bool frmSettings::LoadRFLevelTable(int opening) {
    const bool read = LoadPoints(opening, kRFLevelPoints, [this](int i) {
        const std::string name = TablePointName("R", i);
        std::string reply;
        if (Ask(name + "?", kReplyChars, name + "=", reply)) {
            ReadRFLevelPoint(ValueText(reply, 4), RFLevelTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    RFLevelTableLoaded = true;
    EnableGroup(Group::RFLevelTable);
    SetAndShow(updwnRFLevel, 0, &frmSettings::updwnRFLevel_Change, this);
    return true;
}

bool frmSettings::LoadPiNTable(int opening) {
    if (FirmwareClass == 1) {
        SetControlsShown({fraPINTable, lblPiNLev, lblPiNLevel, lblPiNDAC, txtPiNDAC,
                          lblScrollPiNLevel, updwnPiNLevel, txtPiNLevelPoint},
                         false);
        return true;
    }
    const bool read = LoadPoints(opening, kPiNPoints, [this](int i) {
        const std::string name = TablePointName("P", i);
        std::string reply;
        if (Ask(name + "?", kReplyChars, name + "=", reply)) {
            ReadPiNPoint(ValueText(reply, 4), i, PiNTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    PiNTableLoaded = true;
    EnableGroup(Group::PiNTable);
    // in maintenance mode the display also asks the device for the point on show
    SetAndShow(updwnPiNLevel, 0, &frmSettings::updwnPiNLevel_Change, this);
    return true;
}
