#pragma once
// The desktop program's command line, read before any window system is
// reached: --help and --version answer without a display, an unknown option
// is refused with the usage, and every other argument names a profile to open.
// Qt's own options (-platform, -style, ...) pass through to Qt.

#include <QString>
#include <QStringList>

struct StartOptions
{
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QStringList files;
    QString problem; // why the command line was refused
};

// arguments[0] is the program's name.
StartOptions ParseStartOptions(const QStringList &arguments);

QString StartUsage();
QString StartVersion();
