#include "app/GuiPrompt.h"
#include "app/StartOptions.h"
#include "app/TarnCPSApp.h"
#include "settings/Installation.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is read before Qt reaches for a display, so that
    // --help and --version work on a terminal without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = ParseStartOptions(arguments);
    switch (options.action) {
    case StartOptions::Action::Help: std::fputs(qPrintable(StartUsage()), stdout); return 0;
    case StartOptions::Action::Version: std::fputs(qPrintable(StartVersion()), stdout); return 0;
    case StartOptions::Action::Refuse:
        std::fprintf(stderr, "tarncps: %s\n\n%s", qPrintable(options.problem), qPrintable(StartUsage()));
        return 2;
    case StartOptions::Action::Run: break;
    }

    QApplication application(argc, argv);
    // A copy that is running already opens the files named here.
    if (CTarnCPSApp::HandFilesToRunningCopy(QApplication::arguments()))
        return 0;
    CTarnCPSApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        // The message box may have gone unseen (a start from a script or a
        // menu entry): the reason also goes where a terminal or the desktop's
        // log keeps it.
        std::fprintf(stderr, "tarncps: %s", qPrintable(DescribeStartFailure(CGuiPrompt::LastMessage())));
        app.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
