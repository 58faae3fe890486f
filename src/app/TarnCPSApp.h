#pragma once
// The application object: the start-up sequence that decides whether the
// program may run, the menu passes, and exit.

#include "app/MenuLocalizer.h"

#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;
class CGuiPrompt;
class CSecondStart;

class CTarnCPSApp
{
public:
    struct Options
    {
        int splashMilliseconds = 2500;
        bool showMainWindow = true;
        // The scope of the cable status the main window shares; empty: the
        // user's own (tests keep to one of their own).
        QString cableScope;
        // The local socket name a second start hands its files to; empty:
        // the user's own.
        QString secondStartName;
    };

    CTarnCPSApp();
    explicit CTarnCPSApp(const Options &options);
    ~CTarnCPSApp();

    // Runs the start-up steps in order; false when one of them stopped the
    // start (it has shown its message, if it has one).
    bool InitInstance(const QStringList &arguments);
    int ExitInstance();

    CMainFrame *MainFrame() const { return m_mainFrame.get(); }
    CMenuLocalizer &Menus() { return m_menus; }

    // The menu passes of start-up and of the first profile window.
    void LocalizeAndTrimMenus();

    // Hands the files named on the command line to a copy that is running
    // already: true when one took them (this start then ends).
    static bool HandFilesToRunningCopy(const QStringList &arguments);

private:
    bool LoadLanguage();
    bool ProcessCommandLine(const QStringList &arguments);

    Options m_options;
    std::unique_ptr<CGuiPrompt> m_prompt;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CSecondStart> m_secondStart;
    CMenuLocalizer m_menus;
};
