// The load sequence: reads the device's whole configuration once per opening, one query at a
// time, each followed by a short wait in which the window stays usable. A failed exchange
// closes the window; a closed window ends the sequence.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Latin1.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QLabel>
#include <functional>

using namespace SSPA_Public;
using namespace settings;
using widgets::Select;

namespace {


} // namespace

// A group whose letters are all missing stays as it was; the beeper is on only with its letter.
void frmSettings::ShowStatusLetters(std::string_view letters) {
    if (const auto mode = TempCompModeOf(letters)) {
        switch (*mode) {
        case TempCompMode::On:
            Select(optTempCompOn);
            break;
        case TempCompMode::Off:
            Select(optTempCompOff);
            break;
        case TempCompMode::Max:
            Select(optTempCompMax);
            break;
        case TempCompMode::Min:
            Select(optTempCompMin);
            break;
        }
    }
    // Tested apart from the temperature compensation, so a reply that lacks the letters of one
    // group still updates the other.
    if (const auto state = OperatingStateOf(letters)) {
        switch (*state) {
        case OperatingStateCode::Online:
            Select(optModeOnline);
            break;
        case OperatingStateCode::Standby:
            Select(optModeStandby);
            break;
        case OperatingStateCode::Maintenance:
            Select(optModeMaint);
            break;
        }
    }
    Select(BeeperSettingOf(letters) == BeeperSetting::On ? optBeeperOn : optBeeperOff);
}

// A value that PathPriorityOf does not recognise leaves the options as they were. Any priority
// other than None and PathA selects path B, so a further enumerator would need its own branch.
void frmSettings::SelectPriority(std::string_view value) {
    if (const auto priority = PathPriorityOf(value)) {
        Select(*priority == PathPriority::None    ? optZelmNone
               : *priority == PathPriority::PathA ? optZelmPathA
                                                  : optZelmPathB);
    }
}

void frmSettings::SetAndShow(widgets::SpinButton* spin, int value, void (frmSettings::*show)(),
                             frmSettings* window) {
    // Limited before the comparison, so that a value beyond the range counts as unchanged when the
    // button is already at its limit: with Max 10 and Value 10, a 12 is held at 10 and takes the
    // direct call to show.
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
    // Clicks are handled during this wait, so the window may be closed or the edit lock toggled
    // before it returns. Callers must not carry assumptions about either across this call.
    WaitSeconds(widgets::kLoopWaitSeconds);
    // A window already closed during the wait is not unloaded a second time.
    if (LinkFailed && StillOpen(opening)) {
        Unload();
    }
    // Asked again because Unload may just have ended this opening.
    return StillOpen(opening);
}

void frmSettings::LoadDeviceSettings() {
    // Stays the same for the whole sequence and is handed to each step, so that a sequence begun
    // for one opening does not carry on in a later one.
    const int opening = opening_;
    loadRunning_ = true;
    emit LoadStarted();
    tmrForcePollResume.start();
    // Like StepClose, but without setting PollHeartbeat. No query of this sequence has gone out
    // yet, so a link failure seen here was not caused by one.
    WaitSeconds(widgets::kLoopWaitSeconds);
    if (LinkFailed && StillOpen(opening)) {
        Unload(); // the identification failed
    }

    bool finished = false;
    if (StillOpen(opening)) {
        std::string reply;
        bool goOn = true;
        // A failed query only skips its own display. Whether the sequence ends is left to
        // StepClose, which looks at LinkFailed.
        if (SendCommand(kFirmwareQuery, reply)) {
            EnableGroup(Group::FirmwareVersion);
            lblFirmwareVersion->setText(widgets::FromLatin1(ValueText(reply, 3)));
        }
        goOn = StepClose(opening);
        if (goOn) {
            if (SendCommand(kLoadAddressQuery, reply)) {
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
            // Stays false when an earlier step ended the sequence; a controller reads its
            // configuration and priority, an amplifier everything else.
            finished =
                DeviceType == RedundancyController ? LoadController(opening) : LoadSSPA(opening);
        }
    }
    // After a load that was cut short, this method leaves the timer running.
    if (finished) {
        tmrForcePollResume.stop();
    }
    // Every path through the method comes here, so each LoadStarted is matched by a LoadEnded even
    // when the window closed halfway. An early return above would break that pairing.
    loadRunning_ = false;
    emit LoadEnded();
}

bool frmSettings::LoadController(int opening) {
    std::string reply;
    if (SendCommand(kConfigQuery, reply)) {
        if (const auto config = ControllerConfigOf(ValueText(reply, 2))) {
            Select(*config == ControllerConfig::OneToOne ? optZelm_11 : optZelm_12);
        }
    }
    if (!StepClose(opening)) {
        return false;
    }
    // Goes by the option and not by the reply, so after a failed query or an unrecognised value
    // the selection already on show decides whether the priority is asked for.
    if (optZelm_12->isChecked()) {
        // Only the frame is set here; its options follow when the ZelmPriority group is applied
        // below.
        SetControlsEnabled({fraZelmPriority}, true);
        SetControlsShown({fraZelmPriority}, true);
        if (SendCommand(kPriorityQuery, reply)) {
            SelectPriority(ValueText(reply, 2));
        }
        if (!StepClose(opening)) {
            return false;
        }
    } else {
        SetControlsEnabled({fraZelmPriority}, false);
        SetControlsShown({fraZelmPriority}, false);
    }
    // Comes after both branches, because this group copies the frame's state to its options.
    // During a remote lockout it also disables the frame that was enabled above.
    EnableGroup(Group::ZelmPriority);
    EnableGroup(Group::ZelmConfig);
    return true;
}

// Each block ends in StepClose, even one that sent no query, and a false from it must end the
// method at once because the window is gone. A block whose query fails leaves its controls as they
// were, and the next block follows if the window is still open.
bool frmSettings::LoadSSPA(int opening) {
    std::string reply;
    const bool classOne = FirmwareClass == 1;

    // Class 1 is not asked for its platform and gets a fixed text. The label is for display only:
    // the tests below use HardwarePlatform, which this method does not assign.
    if (classOne) {
        EnableGroup(Group::HardwarePlatform);
        lblHWPlatform->setText("Halm/Tiso");
    } else if (SendCommand(kPlatformQuery, reply)) {
        EnableGroup(Group::HardwarePlatform);
        lblHWPlatform->setText(widgets::FromLatin1(ValueText(reply, 3)));
    }
    if (!StepClose(opening)) {
        return false;
    }

    // Other devices are not asked, and the whole group is taken off the page.
    if (!classOne && HardwarePlatform == 2) {
        if (SendCommand(kLoadConverterQuery, reply)) {
            EnableGroup(Group::Transceiver);
            Select(HasLetter(ValueText(reply, 3), ConverterType::Maker) ? optTxMarvane
                                                                        : optTxOther);
        }
    } else {
        SetControlsEnabled({fraTransceiver, optTxMarvane, optTxOther}, false);
        SetControlsShown({fraTransceiver, optTxMarvane, optTxOther}, false);
    }
    if (!StepClose(opening)) {
        return false;
    }

    const struct {
        Exchange query;
        Group group;
        widgets::SpinButton* spin;
        void (frmSettings::*show)();
    } thresholds[] = {
        {kLoadRFMinQuery, Group::MinimumRF, updwnRFMin, &frmSettings::updwnRFMin_Change},
        {kLoadRFMaxQuery, Group::MaximumRF, updwnRFMax, &frmSettings::updwnRFMax_Change},
    };
    for (const auto& t : thresholds) {
        if (SendCommand(t.query, reply)) {
            EnableGroup(t.group);
            // The spin button holds tenths: 125 is shown as "12.5", and a negative value as "D"
            // for a threshold that is off.
            SetAndShow(t.spin, ThresholdTenths(ValueText(reply, 3)), t.show, this);
        }
        if (!StepClose(opening)) {
            return false;
        }
    }

    // The range test relies on the order of the device types: one inserted between CBand60W and
    // CBand240W would be treated as having this threshold.
    const bool reflected =
        HardwarePlatform == 4 && DeviceType >= CBand60W && DeviceType <= CBand240W;
    if (reflected) {
        if (SendCommand(kLoadReflectedMaxQuery, reply)) {
            EnableGroup(Group::ReflectedRF);
            // Undoes the hiding done in the other branch, which may have run at an earlier
            // opening.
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
        Exchange query;
        // Must be the same flag that the group's row in kRules names, or the group would stay
        // disabled after a successful read.
        bool frmSettings::*loaded;
        Group group;
        std::string_view word;
        widgets::OptionButton* ifWord;
        // Chosen whenever the word is missing, so an unexpected reply shows as shutdown on,
        // fleeting alarms or auxiliary sense high.
        widgets::OptionButton* otherwise;
    } choices[] = {
        {kShutdownQuery, &frmSettings::ShutdownLoaded, Group::Shutdown, kAmpShutdownOffWord,
         optAmpShutdownOff, optAmpShutdownOn},
        {kAlarmStyleQuery, &frmSettings::AlarmStyleLoaded, Group::AlarmStyle,
         kAlarmStyleLatchedWord, optAlarmLatching, optAlarmFleeting},
        {kAuxSenseQuery, &frmSettings::AuxSenseLoaded, Group::AuxSense, kAuxAlarmSenseLowWord,
         optAuxLow, optAuxHigh},
    };
    // Class 1 firmware is asked as well. Its answers are selected, but the rule keeps these three
    // groups disabled there.
    for (const auto& c : choices) {
        if (SendCommand(c.query, reply)) {
            // Set before EnableGroup, which reads it. In the opposite order the group would stay
            // disabled until the edit lock is next toggled.
            this->*c.loaded = true;
            EnableGroup(c.group);
            Select(HasWord(reply, c.word) ? c.ifWord : c.otherwise);
        }
        if (!StepClose(opening)) {
            return false;
        }
    }

    // One status reply serves temperature compensation, operating mode and beeper, so their three
    // flags are set together.
    if (SendCommand(kStatusQuery, reply)) {
        TempCompLoaded = true;
        EnableGroup(Group::TempComp);
        ModeLoaded = true;
        EnableGroup(Group::Mode);
        EnableGroup(Group::ModeMaint);
        // Only platform 2 shows the beeper. On the others its flag and its enabled state are still
        // set, though the controls are hidden.
        SetControlsShown({fraBeeper, optBeeperOn, optBeeperOff}, HardwarePlatform == 2);
        BeeperLoaded = true;
        EnableGroup(Group::Beeper);
        ShowStatusLetters(ValueText(reply, 2));
    }
    if (!StepClose(opening)) {
        return false;
    }

    // Withdrawn first and brought back only after a successful read, so that a device without fan
    // control and a failed query end up looking the same.
    SetControlsEnabled({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, false);
    SetControlsShown({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, false);
    // The query stands last in the condition, so it is sent only to class 3 firmware on platform
    // 2.
    if (FirmwareClass == 3 && HardwarePlatform == 2 && SendCommand(kFanControlQuery, reply)) {
        FanControlLoaded = true;
        SetControlsShown({fraFanCtrl, optFanCtrlOn, optFanCtrlOff}, true);
        EnableGroup(Group::FanControl);
        Select(HasWord(ValueText(reply, 3), kFanControlOffWord) ? optFanCtrlOff : optFanCtrlOn);
    }
    if (!StepClose(opening)) {
        return false;
    }

    // The first table that returns false stops the chain, so no further query goes out once the
    // window has closed.
    return LoadRFTempCompTable(opening) && LoadTempCompTable(opening) &&
           LoadRFLevelTable(opening) && LoadPiNTable(opening);
}

// Queries the points of a table one by one, each followed by a step close; false when the
// load must end.
bool frmSettings::LoadPoints(int opening, int count, const std::function<void(int)>& ask) {
    for (int i = 0; i < count; ++i) {
        // The callbacks return nothing: when a query fails, its entry in the table is not written
        // and keeps what it held. Only the step close can end the loop early.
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
        // True although nothing was read, since a table the device lacks must not end the load.
        // The loaded flag is not set, so the rule keeps the group disabled.
        return true;
    }
    const bool read = LoadPoints(opening, kRFTempCompPoints, [this](int i) {
        std::string reply;
        // These points are numbered from 1 in the query and from 0 in the table: i = 0 asks for
        // point 1 and fills entry 0. The RF level and PiN queries take i unchanged.
        if (SendCommand(RFTempCompPointQuery(i + 1), reply)) {
            ReadTempCompPoint(ValueText(reply, 4), RFTempCompTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    // Set only once the loop has gone through all the points, so that unlocking during the load
    // cannot open a half-read table for editing.
    RFTempCompTableLoaded = true;
    enteredRFTempComp_ = {}; // typed at an earlier opening, for what the device held then
    EnableGroup(Group::RFTempCompPoints);
    // Goes to the first point. When the button already stands at 0 its value does not change, and
    // SetAndShow then refreshes the boxes from the newly read table itself.
    SetAndShow(updwnRFTempComp, 0, &frmSettings::updwnRFTempComp_Change, this);
    return true;
}

bool frmSettings::LoadTempCompTable(int opening) {
    const bool read = LoadPoints(opening, kTempCompPoints, [this](int i) {
        std::string reply;
        // Unlike the RF compensation and PiN tables, this one is read from class 1 firmware too,
        // with its own query and its own reader, which takes the whole reply.
        if (FirmwareClass == 1) {
            // addressed by its fixed temperature: "H-050?" ... "H+125?"
            if (SendCommand(ClassOnePointQuery(i), reply)) {
                ReadClassOneTempCompPoint(reply, i, TempCompTable[size_t(i)]);
            }
            return;
        }
        if (SendCommand(TempCompPointQuery(i + 1), reply)) {
            ReadTempCompPoint(ValueText(reply, 3), TempCompTable[size_t(i)]);
        }
    });
    if (!read) {
        return false;
    }
    TempCompTableLoaded = true;
    // Dropped for the same reason as the RF entries in LoadRFTempCompTable.
    enteredTempComp_ = {};
    EnableGroup(Group::TempCompPoints);
    // Applied separately because class 1 differs here: its compensation becomes editable when
    // unlocked, its temperature does not.
    EnableGroup(Group::TempCompTemperature);
    SetAndShow(updwnTempComp, 0, &frmSettings::updwnTempComp_Change, this);
    return true;
}

// Read for every firmware class, so there is no early return here as in the RF compensation and
// PiN tables.
bool frmSettings::LoadRFLevelTable(int opening) {
    const bool read = LoadPoints(opening, kRFLevelPoints, [this](int i) {
        std::string reply;
        if (SendCommand(RFLevelPointQuery(i), reply)) {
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
        std::string reply;
        if (SendCommand(PiNPointQuery(i), reply)) {
            // This reader is also given the index of the point, which the RF level reader does
            // without.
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
    // As the last table of the chain, this result becomes the result of LoadSSPA and lets
    // LoadDeviceSettings stop its timer.
    return true;
}
