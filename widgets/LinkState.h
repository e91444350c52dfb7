#pragma once

// What a polling window's title shows of the link. The window keeps it beside its title and
// writes the title from it, and its loop reads it in place of the title's words: each loss and
// each return of the link is acted on once.

namespace widgets {

enum class LinkShown {
    NotConnected, // no link to follow: not connected, or the identification failed
    Connected,
    Lost,
};

enum class LinkChange { None, Lost, Restored };

// What a polling turn acts on, from what the window shows and LinkFailed as the last exchange
// left it. A window that shows no connection never changes by it.
constexpr LinkChange LinkChangeOf(LinkShown shown, bool linkFailed) {
    if (shown == LinkShown::Connected && linkFailed) {
        return LinkChange::Lost;
    }
    if (shown == LinkShown::Lost && !linkFailed) {
        return LinkChange::Restored;
    }
    return LinkChange::None;
}

} // namespace widgets
