#pragma once
// Caps Lock, Num Lock and Scroll Lock as the keyboard shows them, for the
// status bar's indicator panes. Qt offers no way to ask, so this asks the X
// server directly; elsewhere (Wayland, offscreen) the state is not known.

#include <optional>

struct LockStates
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

std::optional<LockStates> ReadLockStates();
