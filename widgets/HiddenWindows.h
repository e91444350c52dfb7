#pragma once

// Every window of the program lives for the whole run, most of it hidden. Qt keeps a window's
// backing store, an image of all its pixels (shared with the X server), from its first showing
// on: a hidden window gives it back, and Qt makes it again when the window next shows.

namespace widgets {

// From now on every window that hides gives back its backing store's image. Idempotent; call it
// once the application exists.
void ReleaseStoresOfHiddenWindows();

} // namespace widgets
