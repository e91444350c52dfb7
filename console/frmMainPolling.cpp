// The polling loops and their watchdog.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "widgets/LinkState.h"
#include "widgets/Timing.h"
#include "widgets/Watchdog.h"

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Polls the device in numbered slots until PollingActive_ is cleared, while a timer watches that
// the loop keeps turning. PollSSPA and PollController only decide what each slot reads;
// RunPollLoop does the counting, the waiting and the handling of a lost or restored link. The loop
// sets PollHeartbeat_ in each round and the timer clears it, so a timer call that finds it still
// clear means no round was finished since the last call.
void frmMain::RunPollLoop(const std::function<void(int)>& readSlot) {
    ClearAlarmTable();
    int slot = 0;
    SpinWait(kExchangeGapSeconds);
    do {
        ++slot;
        readSlot(slot);
        // Compared after the read, because ReadConfiguration may have changed the length during
        // this very slot.
        if (slot >= PollCycleLength_) {
            slot = 0;
        }
        switch (LinkChangeOf(LinkShown_, LinkFailed)) {
        case LinkChange::Lost:
            ShowLink(LinkShown::Lost);
            SetControlsEnabled(false);
            break;
        case LinkChange::Restored: {
            ShowLink(LinkShown::Connected);
            bool ok = false;
            // No poll slot reads the gain, so it is fetched here, before the operator can use the
            // controls again.
            ReadGainAdjust(ok);
            SetControlsEnabled(true);
            break;
        }
        case LinkChange::None:
            break;
        }
        PollHeartbeat_ = true;
        WaitSeconds(kLoopWaitSeconds);
    } while (PollingActive_);
}

void frmMain::PollSSPA() {
    // Every odd slot reads the RF level, so it is refreshed far more often than the temperatures,
    // which have one slot each.
    RunPollLoop([this](int slot) {
        switch (slot) {
        case 2:
        case 8:
            ReadState();
            break;
        case 4:
        case 10:
            ReadAlarms();
            break;
        case 6:
        case 12:
            ReadTemperature(slot);
            break;
        default: // the odd slots
            ReadRFLevel();
            break;
        }
    });
}

void frmMain::PollController() {
    // A controller whose configuration was never read has no cycle length of its own yet.
    if (PollCycleLength_ != 5 && PollCycleLength_ != 7) {
        // Five slots include slot 3, where ReadConfiguration can raise the length to 7.
        PollCycleLength_ = 5;
    }
    RunPollLoop([this](int slot) {
        switch (slot) {
        case 1:
            ReadAlarms();
            break;
        case 2:
            ReadState();
            break;
        case 3:
            ReadConfiguration();
            break;
        case 4:
            ReadSSPAStates();
            break;
        case 5:
        case 6:
            ReadPathSelection(slot);
            break;
        case 7:
            ReadPriority();
            break;
        default:
            break;
        }
    });
}

void frmMain::tmrForcePollResume_Timer() {
    if (!PollingActive_) {
        return;
    }
    if (!PollHeartbeat_) {
        ShowAgainModeless(*this);
    }
    PollHeartbeat_ = false;
}
