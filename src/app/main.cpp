#include "app/TarnCPSApp.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before the application object exists: they need no display
    // (a package check or a terminal without one asks them).
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tarncps %s\n", TARN_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: tarncps [FILE...]\n"
                    "Opens each profile FILE (.ra9) in a window of its own, or hands the files to\n"
                    "the copy of the program already running. See tarncps(1).\n"
                    "  --version   show the version\n"
                    "  -h, --help  show this help\n");
        return 0;
    }
    QApplication application(argc, argv);
    // A copy that is running already opens the files named here.
    if (CTarnCPSApp::HandFilesToRunningCopy(QApplication::arguments()))
        return 0;
    CTarnCPSApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        app.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
