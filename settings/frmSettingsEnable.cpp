// The edit lock, the tab pages and the one rule by which the load and the lock enable each group
// of controls: view-only under remote lockout, the Advanced and Factory groups only while
// unlocked and once read, and only where the device has them.

#include "settings/frmSettings.h"

#include "link/SSPA_Public.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/TabStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace SSPA_Public;

namespace {

// Each level adds to the one before it in GroupEnabled: Always asks only whether the firmware has
// the group, Free adds the remote lockout, and Editable adds the edit lock and the group's loaded
// flag.
enum class Need {
    Always,   // shown values, enabled once read
    Free,     // the Standard page: unless in remote lockout
    Editable, // the Advanced and Factory pages: also unlocked and read
};

} // namespace

// Lists the controls that change state together, the frame first where the group has one. Groups
// may share a control: fraThresholds is in both MinimumRF and MaximumRF, so whichever of the two
// is applied last decides the state of that frame.
std::vector<QWidget*> frmSettings::GroupControls(Group group) const {
    switch (group) {
    case Group::FirmwareVersion:
        return {lblFWVer, lblFirmwareVersion};
    case Group::HardwarePlatform:
        return {lblHWPlat, lblHWPlatform};
    case Group::Address:
        return {fraAddress, lblSSPAAddress, txtSSPAAddress, updwnSSPAAddress};
    case Group::ZelmConfig:
        return {fraZelmConfig, optZelm_12, optZelm_11};
    case Group::ZelmPriority:
        return {fraZelmPriority, optZelmNone, optZelmPathA, optZelmPathB};
    case Group::Transceiver:
        return {fraTransceiver, optTxMarvane, optTxOther};
    case Group::MinimumRF:
        return {fraThresholds, lblRFMin, txtRFMin, updwnRFMin};
    case Group::MaximumRF:
        return {fraThresholds, lblRFMax, txtRFMax, updwnRFMax};
    case Group::ReflectedRF:
        return {fraReflectedThreshold, lblReflectedMax, txtReflectedMax, updwnReflectedMax};
    case Group::Shutdown:
        return {fraShutdown, optAmpShutdownOn, optAmpShutdownOff};
    case Group::TempComp:
        return {fraTempComp, optTempCompOn, optTempCompOff, optTempCompMin, optTempCompMax};
    case Group::AlarmStyle:
        return {fraAlarmStyle, optAlarmLatching, optAlarmFleeting};
    case Group::AuxSense:
        return {fraAuxSense, lblAuxSense, optAuxHigh, optAuxLow};
    case Group::Beeper:
        return {fraBeeper, optBeeperOn, optBeeperOff};
    case Group::Mode:
        return {fraMode, optModeOnline, optModeStandby};
    // Kept apart from Mode because its row in kRules needs newer firmware: with FirmwareClass 1
    // this option stays disabled while Online and Standby can still be enabled.
    case Group::ModeMaint:
        return {optModeMaint};
    case Group::FanControl:
        return {fraFanCtrl, optFanCtrlOn, optFanCtrlOff};
    case Group::RFLevelTable:
        return {fraRFTable, lblRFLev,         lblRFLevel,   lblRFVolts,
                txtRFVolts, lblScrollRFLevel, updwnRFLevel, txtRFLevelPoint};
    case Group::PiNTable:
        return {fraPINTable, lblPiNLev,         lblPiNLevel,   lblPiNDAC,
                txtPiNDAC,   lblScrollPiNLevel, updwnPiNLevel, txtPiNLevelPoint};
    case Group::TempCompPoints:
        return {fraTCPoints,       lblTCComp,     txtTCComp,
                lblScrollTempComp, updwnTempComp, txtTempCompPoint};
    // A group of its own because class 1 points have fixed temperatures: there this box stays
    // disabled while the compensation in TempCompPoints can be edited.
    case Group::TempCompTemperature:
        return {lblTCTemp, txtTCTemp};
    case Group::RFTempCompPoints:
        return {fraRFTCPoints, lblRFTCComp,         lblRFTCTemp,     txtRFTCComp,
                txtRFTCTemp,   lblScrollRFTempComp, updwnRFTempComp, txtRFTempCompPoint};
    }
    return {};
}

// The one rule: the value each group's controls get when the load reads the group and when
// the edit lock is toggled.
bool frmSettings::GroupEnabled(Group group) const {
    struct Rule {
        Group group;
        Need need;
        bool newerFirmwareOnly; // firmware 6.0 and above
        // Null in the Always and Free rows. Only the Editable case follows this pointer, so a new
        // Editable row must name a flag.
        bool frmSettings::*loaded;
    };
    // One row per group. Groups filled by the same read share a flag: ModeMaint uses ModeLoaded,
    // and TempCompTemperature uses TempCompTableLoaded.
    static constexpr Rule kRules[] = {
        {Group::FirmwareVersion, Need::Always, false, nullptr},
        {Group::HardwarePlatform, Need::Always, false, nullptr},
        {Group::Address, Need::Free, false, nullptr},
        {Group::ZelmConfig, Need::Free, false, nullptr},
        {Group::ZelmPriority, Need::Free, false, nullptr},
        {Group::Transceiver, Need::Free, false, nullptr},
        {Group::MinimumRF, Need::Free, false, nullptr},
        {Group::MaximumRF, Need::Free, false, nullptr},
        {Group::ReflectedRF, Need::Free, false, nullptr},
        {Group::Shutdown, Need::Editable, true, &frmSettings::ShutdownLoaded},
        {Group::TempComp, Need::Editable, false, &frmSettings::TempCompLoaded},
        {Group::AlarmStyle, Need::Editable, true, &frmSettings::AlarmStyleLoaded},
        {Group::AuxSense, Need::Editable, true, &frmSettings::AuxSenseLoaded},
        {Group::Beeper, Need::Editable, false, &frmSettings::BeeperLoaded},
        {Group::Mode, Need::Editable, false, &frmSettings::ModeLoaded},
        {Group::ModeMaint, Need::Editable, true, &frmSettings::ModeLoaded},
        {Group::FanControl, Need::Editable, false, &frmSettings::FanControlLoaded},
        {Group::RFLevelTable, Need::Editable, false, &frmSettings::RFLevelTableLoaded},
        {Group::PiNTable, Need::Editable, false, &frmSettings::PiNTableLoaded},
        {Group::TempCompPoints, Need::Editable, false, &frmSettings::TempCompTableLoaded},
        {Group::TempCompTemperature, Need::Editable, true, &frmSettings::TempCompTableLoaded},
        {Group::RFTempCompPoints, Need::Editable, false, &frmSettings::RFTempCompTableLoaded},
    };
    for (const Rule& rule : kRules) {
        if (rule.group != group) {
            continue;
        }
        // With FirmwareClass 1, Shutdown (true in its row) is not capable and stays disabled even
        // when unlocked and read, while Beeper (false) passes this test on every class.
        const bool capable = !rule.newerFirmwareOnly || FirmwareClass != 1;
        switch (rule.need) {
        case Need::Always:
            return capable;
        case Need::Free:
            return capable && !RemoteLockout;
        case Need::Editable:
            // If the lock is opened halfway through a load, groups not yet read still give false
            // here; the load applies the rule again to each one as it is read.
            return capable && !RemoteLockout && !SettingsLocked && this->*rule.loaded;
        }
    }
    // A group without a row in kRules stays disabled.
    return false;
}

// Applies the rule as it stands at this moment, so a caller must set the group's loaded flag
// first. While the settings are locked an Editable group comes out disabled, and cmdUnlock_Click
// applies the rule again later.
void frmSettings::EnableGroup(Group group) {
    const bool enabled = GroupEnabled(group);
    const std::vector<QWidget*> controls = GroupControls(group);
    if (group == Group::ZelmConfig) {
        // each keeps what it had unless the device is in remote lockout
        for (QWidget* control : controls) {
            // Taken one control at a time because their states may differ. This branch can disable
            // a control but cannot enable one that was off.
            SetControlsEnabled({control}, widgets::OwnEnabled(control) && enabled);
        }
    } else if (group == Group::ZelmPriority) {
        // the options follow their frame, which the configuration enabled or not
        const bool frame = widgets::OwnEnabled(fraZelmPriority) && enabled;
        SetControlsEnabled(controls, frame);
    } else {
        SetControlsEnabled(controls, enabled);
    }
}

// The focus is parked before the first control is disabled, because Qt passes the focus of a
// disabled widget on to another one, which might be an entry box that reacts to it.
void frmSettings::SetControlsEnabled(const std::vector<QWidget*>& controls, bool enabled) {
    if (!enabled) {
        widgets::ParkFocus(tabSettings, controls); // the tab strip sends nothing
    }
    for (QWidget* control : controls) {
        widgets::SetEnabled(control, enabled);
    }
}

// Deals with visibility alone, so callers that withdraw a group, such as the fan control part of
// LoadSSPA, also call SetControlsEnabled.
void frmSettings::SetControlsShown(std::initializer_list<QWidget*> controls, bool shown) {
    if (!shown) {
        widgets::ParkFocus(tabSettings, controls);
    }
    for (QWidget* control : controls) {
        widgets::SetShown(control, shown);
    }
}

// The caption names what the next click does, and the ampersand keeps Alt+K as the shortcut in
// both states. Nothing is sent to the device: the click only changes the flag and applies the rule
// again.
void frmSettings::cmdUnlock_Click() {
    // Taken before the message below, during which the window may be closed; StillOpen then tells
    // whether this same opening still exists.
    const int opening = opening_;
    if (SettingsLocked) {
        cmdUnlock->setText("Loc&k");
        SettingsLocked = false;
        // The unlock takes effect all the same, but GroupEnabled holds the Editable groups
        // disabled during the lockout, so the message is what explains why nothing opens up.
        if (RemoteLockout) {
            widgets::ShowMessage(this, widgets::MessageIcon::Information, ProgramTitle,
                                 "View settings only, SSPA in RLO mode.");
            if (!StillOpen(opening)) {
                return;
            }
        }
    } else {
        cmdUnlock->setText("Unloc&k");
        SettingsLocked = true;
    }
    // These are the groups with Need::Editable, the only ones whose rule reads SettingsLocked. A
    // new Editable row in kRules must be added here too, or the toggle leaves its controls as they
    // were.
    for (Group group :
         {Group::Shutdown, Group::TempComp, Group::AlarmStyle, Group::AuxSense, Group::Beeper,
          Group::Mode, Group::ModeMaint, Group::FanControl, Group::RFLevelTable, Group::PiNTable,
          Group::TempCompPoints, Group::TempCompTemperature, Group::RFTempCompPoints}) {
        EnableGroup(group);
    }
}

// The pages count from 1. Any other index returns early and leaves both the page in front and the
// unlock button unchanged.
void frmSettings::tabSettings_Click() {
    QFrame* page = nullptr;
    switch (tabSettings->SelectedIndex()) {
    case 1:
        page = fraStandard;
        break;
    case 2:
        page = fraAdvanced;
        break;
    case 3:
        page = fraFactory;
        break;
    default:
        return;
    }
    ShowPage(page);
    if (page == fraStandard) {
        SetControlsShown({cmdUnlock}, false);
        SetControlsEnabled({cmdUnlock}, false);
    } else if (DeviceType != RedundancyController) {
        // Not reached for a redundancy controller, whose button keeps the state it had. Changing
        // pages does not touch SettingsLocked, so an unlocked window stays unlocked on return.
        SetControlsShown({cmdUnlock}, true);
        SetControlsEnabled({cmdUnlock}, true);
    }
}

// The page in front, enabled, over the tab strip's client area; the others disabled behind it.
void frmSettings::ShowPage(QFrame* page) {
    std::vector<QWidget*> others;
    for (QFrame* p : {fraStandard, fraAdvanced, fraFactory}) {
        if (p != page) {
            others.push_back(p);
        }
    }
    // Disabled before the new page is enabled, so that focus left on an old page is parked first.
    // In Qt a child that was itself disabled stays so when its frame is enabled again, so the
    // state set per group survives a change of page.
    SetControlsEnabled(others, false);
    SetControlsEnabled({page}, true);
    // Whichever page is chosen goes to the same origin, so the raise that follows decides which
    // one covers the others.
    page->move(pageOrigin_);
    page->raise();
}
