#include "app/TarnCPSApp.h"
#include "app/GuiPrompt.h"
#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/SecondStart.h"
#include "app/SplashWindow.h"
#include "app/StartOptions.h"
#include "model/ScriptHost.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/ConfigurationCheck.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QFileInfo>

CTarnCPSApp::CTarnCPSApp()
    : CTarnCPSApp(Options())
{
}

CTarnCPSApp::CTarnCPSApp(const Options &options)
    : m_options(options)
    , m_prompt(std::make_unique<CGuiPrompt>())
{
    // The pictures are compiled into the program's library.
    Q_INIT_RESOURCE(resources);
    QApplication::setApplicationName(kAppName);
    SetAppPrompt(m_prompt.get());
}

CTarnCPSApp::~CTarnCPSApp()
{
    m_mainFrame.reset();
    SetAppPrompt(nullptr);
}

bool CTarnCPSApp::InitInstance(const QStringList &arguments)
{
    CAppContext &app = CAppContext::Instance();

    // There is no COM or OLE layer to start here; those steps always succeed.

    if (!CScriptHost::CheckScriptEngine()) {
        // "CPS needs vbscript engine to start. Please install vbscript engine before re-starting the %s."
        AppPrompt().Tell(FormatText(LoadString(381), {kAppName}));
        return false;
    }

    if (!CheckConfiguration())
        return false;

    if (!LoadInstallation())
        return false;

    if (!LoadLanguage())
        return false;

    app.SetCurrentLanguage(GetCurrentLanguage());
    app.SetDecimalSeparator(DecimalSeparatorForLanguage(app.CurrentLanguage()));
    UseLanguageLocale(LocaleForLanguage(app.CurrentLanguage()));

    m_mainFrame = std::make_unique<CMainFrame>(
        nullptr, m_options.cableScope.isEmpty() ? CCableStatus::DefaultScope() : m_options.cableScope);
    // The second pass of the menus comes with the first profile window.
    QObject::connect(m_mainFrame.get(), &CMainFrame::FirstDocumentShown, m_mainFrame.get(),
                     [this] { LocalizeAndTrimMenus(); });
    LocalizeAndTrimMenus();

    if (!ProcessCommandLine(arguments))
        return false;

    // From now on a second start hands its file over instead of starting.
    CMainFrame *frame = m_mainFrame.get();
    m_secondStart = std::make_unique<CSecondStart>(
        [frame](const QString &path) { frame->Documents().OpenDocumentFile(path); },
        [frame] { return frame->isEnabled() && !QApplication::activeModalWidget(); },
        m_options.secondStartName.isEmpty() ? CSecondStart::ServerName() : m_options.secondStartName);
    // The copies meet in the user's runtime folder. When they cannot (an
    // object there belongs to someone else) the cable stays unavailable,
    // and the user is told why rather than left to guess.
    if (const QString problem = m_mainFrame->CableStatus().Problem(); !problem.isEmpty())
        AppPrompt().Tell(problem, MB_OK | MB_ICONWARNING);

    if (m_options.splashMilliseconds > 0)
        CSplashWindow::ShowAndWait(QStringLiteral(":/bitmaps/splash.png"), m_options.splashMilliseconds);
    if (m_options.showMainWindow)
        m_mainFrame->ShowMaximized();
    return true;
}

bool CTarnCPSApp::LoadLanguage()
{
    const QString language = GetCurrentLanguage();
    if (language == QLatin1String("English"))
        return true;
    if (LoadLanguageResource(GetGUIResourcePath()))
        return true;
    SetCurrentLanguage(QStringLiteral("English"));
    // "The language resource file is missing. The CPS will start with English language version."
    AppPrompt().Tell(EnglishString(325));
    return true;
}

bool CTarnCPSApp::ProcessCommandLine(const QStringList &arguments)
{
    // A plain start opens no document; each file named is opened (a file that
    // is refused has been told about, and the start goes on).
    for (const QString &file : ParseStartOptions(arguments).files)
        m_mainFrame->Documents().OpenDocumentFile(file);
    return true;
}

bool CTarnCPSApp::HandFilesToRunningCopy(const QStringList &arguments)
{
    QStringList files;
    for (const QString &file : ParseStartOptions(arguments).files)
        files << QFileInfo(file).absoluteFilePath();
    if (files.isEmpty())
        return false;
    for (const QString &file : files)
        if (!CSecondStart::HandToRunningCopy(CSecondStart::OpenCommand(file)))
            return false;
    return true;
}

void CTarnCPSApp::LocalizeAndTrimMenus()
{
    CSettingDocuments &settings = CAppContext::Instance().Settings();
    m_menus.Localize(*m_mainFrame, settings);
    m_menus.Trim(*m_mainFrame, settings);
}

int CTarnCPSApp::ExitInstance()
{
    m_secondStart.reset();
    // Destroying the main window writes the help-pane flag back.
    m_mainFrame.reset();
    UnloadLanguageResource();
    return 0;
}
