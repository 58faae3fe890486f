#pragma once
// Opening files by their permission bits also as root, for tests of a device
// node the user may not open: root opens any file while it holds
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH.

// While it lives, the calling thread (and the threads it starts) open files
// by their permission bits, also as root: it drops CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH from the thread's effective capabilities and gives
// them back at the end. Does nothing for an ordinary user.
class ScopedWithoutFileOverride
{
public:
    ScopedWithoutFileOverride();
    ~ScopedWithoutFileOverride();
    ScopedWithoutFileOverride(const ScopedWithoutFileOverride &) = delete;
    ScopedWithoutFileOverride &operator=(const ScopedWithoutFileOverride &) = delete;

private:
    bool m_dropped = false;
    unsigned m_effective[2] = {};
};

// For a child process run as root: drops the same two capabilities from the
// bounding set, so the program it runs has neither. Call between fork and
// exec (QProcess::setChildProcessModifier).
void DropFileOverrideForChild();
// Whether DropFileOverrideForChild takes effect: this process has nothing to
// drop, or may change the bounding set (CAP_SETPCAP).
bool CanDropFileOverrideForChild();
