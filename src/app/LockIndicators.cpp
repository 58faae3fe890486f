/*
 * Reads the keyboard's lock indicators from the X server through the Xkb extension, using the
 * display that Qt's X11 connection exposes.
 */
#include "app/LockIndicators.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display *display, const char *name)
{
    // Passing True only looks the atom up; a name the server lacks gives None, which counts as
    // off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

} // namespace

std::optional<LockStates> ReadLockStates()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    LockStates states;
    states.caps = IndicatorOn(display, "Caps Lock");
    states.num = IndicatorOn(display, "Num Lock");
    states.scroll = IndicatorOn(display, "Scroll Lock");
    return states;
}
