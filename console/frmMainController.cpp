// The redundancy controller's readers and the operator's controls that change it.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/CommandCatalogue.h"
#include "widgets/BusyInput.h"
#include "widgets/Controls.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/Timing.h"

#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Reads the redundancy controller's configuration, priority, SSPA states and path selections into
// the form, and sends the operator's mode and path changes. Each reader leaves the form as it
// stands when its query fails. ConfigOneToOne is the shared state: ReadConfiguration sets it from
// the reply, and it then decides the length of the poll cycle and how many SSPA states are shown.
// The senders read the changed state back after a successful command, so the form shows what the
// device reports and not what was asked for.
void frmMain::ReadConfiguration() {
    std::string reply;
    if (!SendCommand(kConfigQuery, reply)) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    const std::initializer_list<QWidget*> pathB = {lblZelmSSPA3,      lblZelmSSPA3State,
                                                   lblZelmPathBState, optZelmPathB3,
                                                   optZelmPathB2,     fraZelmPathBSelect};
    const auto config = ControllerConfigOf(v);
    if (config == ControllerConfig::OneToOne) {
        // The widgets are touched only when the configuration changes, although this query runs in
        // every poll cycle.
        if (!ConfigOneToOne) {
            ConfigOneToOne = true;
            for (QWidget* w : pathB) {
                SetEnabled(w, false);
                SetShown(w, false);
            }
            SetControlsEnabled(true);
            // The plain title also drops a "[Priority]" mark. A cycle of 5 slots never reaches
            // ReadPriority in slot 7, so an old mark would otherwise stay.
            fraZelmPathASelect->setTitle("Path &A SSPA Selection");
        }
    } else if (config == ControllerConfig::OneToTwo) {
        if (ConfigOneToOne) {
            ConfigOneToOne = false;
            for (QWidget* w : pathB) {
                // Path B is only shown here. Whether it is enabled depends on lockout and
                // automatic mode, which SetControlsEnabled applies below.
                SetShown(w, true);
            }
            SetControlsEnabled(true);
        }
    }
    // Slots 6 and 7 read path B and the priority, so a one-to-one controller stops after 5. A
    // reply with neither configuration keeps the flag, and with it the length last chosen.
    PollCycleLength_ = ConfigOneToOne ? 5 : 7;
}

void frmMain::ReadPriority() {
    std::string reply;
    if (!SendCommand(kPriorityQuery, reply)) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    // path A before path B; "N" or neither marks no path
    const auto priority = FirstOf(v, {PathPriority::PathA, PathPriority::PathB});
    const bool markA = priority == PathPriority::PathA;
    const bool markB = priority == PathPriority::PathB;
    const auto mark = [](Frame* frame, bool marked, const char* plain) {
        // The title is set only when its mark is out of date, so repeated polls with the same
        // priority leave the frame alone.
        if (frame->title().contains("[Priority]") != marked) {
            frame->setTitle(marked ? QString(plain) + " [Priority]" : QString(plain));
        }
    };
    mark(fraZelmPathASelect, markA, "Path &A SSPA Selection");
    mark(fraZelmPathBSelect, markB, "Path &B SSPA Selection");
}

void frmMain::ReadSSPAStates() {
    std::string reply;
    if (!SendCommand(kOnlineQuery, reply)) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    QLabel* states[] = {lblZelmSSPA1State, lblZelmSSPA2State, lblZelmSSPA3State};
    const int count = ConfigOneToOne ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const bool online = SSPAOnline(v, i + 1);
        states[i]->setText(online ? "ONLINE" : "STBY/ALARM");
        SetBackColour(states[i], online ? StatusGreen : StatusOrange);
    }
}

// The slot number picks the path: 5 is path A, and any other value is path B. SendPathSelection
// passes the same numbers as the poll loop.
void frmMain::ReadPathSelection(int Slot) {
    const bool pathA = Slot == 5;
    std::string reply;
    if (!SendCommand(pathA ? kPathAQuery : kPathBQuery, reply)) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    QLabel* state = pathA ? lblZelmPathAState : lblZelmPathBState;
    struct Choice {
        const char* name;
        PathSelection sspa;
        OptionButton* button;
    };
    const Choice first = pathA ? Choice{"SSPA1", PathSelection::SSPA1, optZelmPathA1}
                               : Choice{"SSPA3", PathSelection::SSPA3, optZelmPathB3};
    const Choice second = {"SSPA2", PathSelection::SSPA2, pathA ? optZelmPathA2 : optZelmPathB2};
    // The buttons follow only when the reported SSPA differs from what the label shows.
    bool chosen = false;
    for (const Choice& c : {first, second}) {
        // With "SSPA1" on the path A label and a reply naming SSPA2, the first choice is skipped,
        // the second sets the label and selects optZelmPathA2. After "UNKNOWN" either name counts
        // as a difference.
        if (!state->text().contains(c.name) && HasLetter(v, c.sspa)) {
            state->setText(c.name);
            Select(c.button);
            chosen = true;
            break;
        }
    }
    if (!chosen && HasLetter(v, PathSelection::Unknown)) {
        state->setText("UNKNOWN");
    }
}

void frmMain::SendControllerMode(const std::string& Letter) {
    SendAndReadState(kStatusSetting, Letter);
}

void frmMain::SendPathSelection(const std::string& Choice) {
    BusyInput busy(this);
    SpinWait(kSenderPauseSeconds);
    std::string reply;
    if (SendCommand("P" + Choice, reply, kCommandAttempts, kReplyChars,
                    "P" + Choice.substr(0, 2))) {
        // The last argument above is the letter P with the first two characters of Choice, so a
        // Choice starting with "A=" gives "PA=".
        SpinWait(kExchangeGapSeconds);
        ReadPathSelection(Choice.find("A=") != std::string::npos ? 5 : 6);
    }
    SpinWait(kSenderPauseSeconds);
}
