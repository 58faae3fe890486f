// Start-up of the application object: what a good installation gives, the
// failures that end the start, the language resource, the menu passes, the
// splash, the About box, help, the language commands and exit.

#include "app/AboutDialog.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/TarnCPSDoc.h"
#include "app/HelpViewer.h"
#include "app/MainFrame.h"
#include "app/SplashWindow.h"
#include "app/TarnCPSApp.h"
#include "settings/AppContext.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"
#include "support/VirtualCablePeer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every start keeps to a cable scope and a second-start socket of its own, so
// that tests running side by side never share them.
CTarnCPSApp::Options Options(int splashMilliseconds, bool showMainWindow)
{
    // The one value from UniqueTestScope fills both of the last two fields, so the cable scope and
    // the second-start socket of a start are always the same string.
    const QString own = UniqueTestScope();
    return {splashMilliseconds, showMainWindow, own, own};
}

// Quiet start: a zero-length splash and a main window that is never shown. It is built once when
// the program loads, so every start made with kQuiet in this process uses that one scope.
const CTarnCPSApp::Options kQuiet = Options(0, false);
// The argument list holds only the program name, so a start with it has no files to open.
const QStringList kPlainStart{QStringLiteral("tarncps")};

// Joins captured prompt texts for failure output, e.g. {"a", "b"} gives "a | b".
std::string Joined(const QStringList &texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Texts are returned in menu-bar order and keep their '&' mnemonic markers, which is why the
// expectations read "&File" and not "File".
QStringList TopLevelTexts(const CMainFrame &frame)
{
    QStringList texts;
    for (const QAction *action : frame.menuBar()->actions())
        texts << action->text();
    return texts;
}

// Command ids and texts of the items left in the Language sub-menu.
QList<int> LanguageCommands(const CMainFrame &frame)
{
    // Each language action carries its command id in data(). An action without an integer there
    // shows up as 0.
    QList<int> commands;
    for (const QAction *action : frame.LanguageMenu()->actions())
        commands << action->data().toInt();
    return commands;
}

QStringList LanguageTexts(const CMainFrame &frame)
{
    QStringList texts;
    for (const QAction *action : frame.LanguageMenu()->actions())
        texts << action->text();
    return texts;
}

void RemoveMachineValue(const ScopedConfig &config, const QString &key)
{
    // The machine level is an INI file, so a key such as "Language/German/GUIResource" is stored
    // as a group and a key. The removal reaches the file when settings is destroyed at the end of
    // this function.
    QSettings settings(config.MachineFile(), QSettings::IniFormat);
    settings.remove(key);
}

// Rewrites a file of an installation copy.
void EditInstallationFile(const QString &path, const std::function<void(QString &)> &edit)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper. The calling test records the
    // failure but goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    edit(text);
    // The edited text is written back as UTF-8, the same encoding it was read in.
    WriteFile(path, text.toUtf8());
}

void SetSupportLanguages(const QString &install, const QString &languages)
{
    // Replaces the whole SupportLanguages block of lib/Region.stv, so callers must pass every
    // language element they want, English included.
    EditInstallationFile(install + QStringLiteral("/lib/Region.stv"), [&](QString &text) {
        // DotMatchesEverythingOption lets the block span several lines. The greedy ".*" runs to
        // the last closing tag in the file.
        static const QRegularExpression block(QStringLiteral("<SupportLanguages>.*</SupportLanguages>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        // If the block is absent, this ASSERT leaves the lambda, the replacement is skipped, and
        // the file is written back unchanged.
        ASSERT_TRUE(text.contains(block));
        text.replace(block, QStringLiteral("<SupportLanguages>%1</SupportLanguages>").arg(languages));
    });
}

template <class T>
T *VisibleTopLevel()
{
    // Hidden top-level widgets are skipped, so a window that has closed but is not yet deleted
    // counts as gone. The result is the first visible match, or nullptr if there is none.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Runs inspect on the next dialog that opens modally, then closes it; gives
// up after about five seconds.
void InspectNextModalDialog(const std::function<void(QDialog *)> &inspect)
{
    // The timer lives on the heap so it outlives this call. It fires inside the nested event loop
    // of the modal dialog that the caller opens next.
    auto *timer = new QTimer;
    // The tick count sits in a shared_ptr because the lambda is not mutable and copies its
    // captures. The shared count is the one piece of state that changes between timeouts.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, inspect] {
        QDialog *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Ticks are counted only while no modal dialog is up: 500 empty ticks at 10 ms each stop
        // the timer without calling inspect.
        if (!dialog && ++*ticks < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog) {
            inspect(dialog);
            // Rejecting the dialog ends its modal loop, so the call in the test that opened it can
            // return.
            dialog->reject();
        }
    });
    // Arm this before the call that opens the dialog. If the dialog opened first, it would already
    // be running its modal loop before any poll could start.
    timer->start(10);
}

// Counts the key and mouse presses that reach it.
class PressCounter : public QWidget
{
public:
    // A zero count after an event was sent to this widget shows the press was taken before it
    // arrived.
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

// The context singleton and the language resource are cleared before and after each test, so a
// language or setting loaded by one test cannot leak into the next.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAppContext::Instance().Reset();
        UnloadLanguageResource();
    }
    void TearDown() override
    {
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }

    // A private copy of the installation with the machine level pointing at it.
    QString UseCopy()
    {
        // The copy goes into m_dir, a temporary folder of this fixture, so a test may edit
        // installation files without touching the staged installation.
        const QString install = CopyInstallation(m_dir.path());
        config.InstallMachineLevel(install);
        return install;
    }

    ScopedConfig config;

private:
    QTemporaryDir m_dir;
};

TEST_F(Startup, GoodInstallationStartsInEnglish)
{
    // The staged installation is shared and left unedited. Tests that change installation files
    // use a copy instead.
    config.InstallMachineLevel(StagedInstallation());
    CTarnCPSApp app(kQuiet);
    // The sink collects the texts the application would show as messages. Each test checks that it
    // stays empty or holds exactly the expected texts.
    CapturingPrompt sink;
    // InitInstance returns false when the start ends early. The frame checks that follow would be
    // meaningless then, hence ASSERT.
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);

    CMainFrame *frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << "a plain start opens no document";

    const CAppContext &context = CAppContext::Instance();
    EXPECT_EQ(context.RegionName(), QStringLiteral("Asia"));
    // Several codes share one name: 10, 20 and 70 all map to the same entry, as do 30 and 73.
    const QHash<int, QString> expectedCodes{
        {10, QStringLiteral("Tarn QX Dealer Asia CPS")},   {20, QStringLiteral("Tarn QX Dealer Asia CPS")},
        {30, QStringLiteral("Tarn QX Dealer Europe CPS")}, {40, QStringLiteral("Tarn QX Dealer Americas CPS")},
        {70, QStringLiteral("Tarn QX Dealer Asia CPS")},   {73, QStringLiteral("Tarn QX Dealer Europe CPS")},
    };
    EXPECT_EQ(CAppContext::Instance().RegionCodes(), expectedCodes);
    EXPECT_EQ(context.CurrentLanguage(), QStringLiteral("English"));
    // English uses a point as decimal separator; the German start in another test expects a comma.
    EXPECT_EQ(context.DecimalSeparator(), QStringLiteral("."));

    // A first start copies the machine language and help-pane setting to the user level.
    EXPECT_EQ(config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("English"));
    // The user value 1 is what turns the help-pane flag on in the next check.
    EXPECT_EQ(config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), 1);
    EXPECT_TRUE(frame->HelpPaneFlag());

    EXPECT_EQ(TopLevelTexts(*frame), (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                                  QStringLiteral("&View"), QStringLiteral("&Device"),
                                                  QStringLiteral("&Help")}));
    // The Language sub-menu is the last entry of the Edit menu, not a top-level menu.
    EXPECT_EQ(frame->EditMenu()->actions().last(), frame->LanguageMenu()->menuAction());
    EXPECT_EQ(frame->LanguageMenu()->title(), QStringLiteral("&Language"));
    // Ids and texts line up by position: 32789 is the "English" item and 32788 the "Deutsch" item.
    EXPECT_EQ(LanguageCommands(*frame), (QList<int>{32789, 32788}));
    EXPECT_EQ(LanguageTexts(*frame), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
    // The check mark sits on the item of the current language.
    EXPECT_TRUE(frame->Action(32789)->isChecked());
    EXPECT_FALSE(frame->Action(32788)->isChecked());
    // A doubled ampersand in an action text shows one literal '&' rather than marking a mnemonic.
    // The About box title later in this file has a single '&'.
    EXPECT_EQ(frame->Action(Cmd::AppAbout)->text(), QStringLiteral("&About ZR4400 && ZR4480 Distributor CPS..."));
    // Start-up makes exactly one text-setting call and one trim pass.
    EXPECT_EQ(app.Menus().LocalizeCalls(), 1);
    EXPECT_EQ(app.Menus().TrimPasses(), 1);
}

// The copies of the program meet in the user's runtime folder. When what
// stands there is not a private folder of the user's own (here a link to a
// folder elsewhere), the program says so at start and never offers the
// cable, rather than share it unawares; otherwise the cable on the line is
// offered.
TEST_F(Startup, RuntimeFolderThatIsNotOursIsToldAndTheCableIsNeverOffered)
{
    config.InstallMachineLevel(StagedInstallation());
    QTemporaryDir cables;
    VirtualCablePeer cable(cables.path(), QStringLiteral("QX CPS Cable"));
    // The old value is kept so the variable can be restored once both rounds are done.
    const QByteArray oldCables = qgetenv("TARNCPS_VIRTUAL_CABLES");
    // The application is pointed at the folder holding the virtual cable made just above, so a
    // cable is on the line in both rounds.
    qputenv("TARNCPS_VIRTUAL_CABLES", QFile::encodeName(cables.path()));
    QTemporaryDir elsewhere;
    // The plain folder round runs first. The link round then replaces what that round left behind.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link" : "a folder of our own");
        const QString folder = config.RuntimeHome() + QStringLiteral("/tarncps");
        // Clearing the folder first lets the link round create the link where the earlier start
        // made a real folder.
        QDir(folder).removeRecursively();
        if (linked) {
            // QFile::link makes a symbolic link here, which is the case the start must refuse.
            ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
        }
        CTarnCPSApp app(kQuiet);
        CapturingPrompt sink;
        ASSERT_TRUE(app.InitInstance(kPlainStart));
        CMainFrame *frame = app.MainFrame();
        QElapsedTimer timer;
        timer.start();
        // The test waits a fixed 2.5 s with events running so the start has time to look for the
        // cable before the status is read.
        while (timer.elapsed() < 2500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!linked) {
            EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
            EXPECT_EQ(frame->CableStatusText(), QStringLiteral("USB Cable Connected"));
            EXPECT_TRUE(frame->Action(Cmd::DeviceRead)->isEnabled());
        } else {
            // Exactly one message is expected: the refusal. It names the linked folder.
            ASSERT_EQ(sink.texts.size(), 1) << Joined(sink.texts);
            EXPECT_TRUE(sink.texts[0].startsWith(
                QStringLiteral("The cable cannot be used safely beside other copies of the program: ")))
                << sink.texts[0].toStdString();
            EXPECT_TRUE(sink.texts[0].contains(folder + QStringLiteral(" is a symbolic link"))) << sink.texts[0].toStdString();
            // The start must not create its files through the link, so the target folder stays
            // empty.
            EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing was made where the link leads";
            EXPECT_EQ(frame->CableStatusText(), QStringLiteral("USB Cable Not Connected"));
            EXPECT_FALSE(frame->Action(Cmd::DeviceRead)->isEnabled());
        }
        // Each round shuts its application down so the next start does not meet a running copy.
        app.ExitInstance();
    }
    qputenv("TARNCPS_VIRTUAL_CABLES", oldCables);
}

TEST_F(Startup, GermanWithItsResourceStartsInGerman)
{
    config.InstallMachineLevel(StagedInstallation());
    // The user-level language overrides the machine default of English.
    config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("German"));
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);

    CMainFrame *frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CAppContext::Instance().CurrentLanguage(), QStringLiteral("German"));
    // The decimal separator follows the loaded language: a comma for German.
    EXPECT_EQ(CAppContext::Instance().DecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("German"));
    EXPECT_EQ(TopLevelTexts(*frame), (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                                  QStringLiteral("&Ansicht"), QStringLiteral("&Ger\u00e4t"),
                                                  QStringLiteral("&Hilfe")}));
    EXPECT_EQ(frame->LanguageMenu()->title(), QStringLiteral("&Sprache"));
    EXPECT_EQ(LanguageTexts(*frame), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
    // 32788 is the item the English start showed as "Deutsch". It is checked now because German is
    // current.
    EXPECT_TRUE(frame->Action(32788)->isChecked());
}

TEST_F(Startup, UnloadableLanguageResourceFallsBackToEnglishWithMessage325)
{
    const struct
    {
        const char *name;
        const char *language;
        std::function<void(ScopedConfig &)> prepare;
    } cases[] = {
        {"German without GUIResource", "German",
         [](ScopedConfig &c) { RemoveMachineValue(c, QStringLiteral("Language/German/GUIResource")); }},
        {"German resource file missing", "German",
         [](ScopedConfig &c) {
             // The value now names a resource file the start cannot load, in contrast to the case
             // above where the value is absent.
             c.WriteMachine(QStringLiteral("Language/German/GUIResource"), QStringLiteral("languages/missing.qm"));
         }},
        // Only the exact name "English" is the built-in language.
        {"english in lower case", "english", [](ScopedConfig &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, so each case clears the context itself.
        CAppContext::Instance().Reset();
        // This local config hides the fixture's member, so every case starts from a fresh
        // configuration.
        ScopedConfig config;
        config.InstallMachineLevel(StagedInstallation());
        // The case edit runs after the machine level is installed, so it lands in the machine file
        // just written.
        c.prepare(config);
        config.WriteUser(QStringLiteral("CurrentLanguage"), QString::fromLatin1(c.language));

        CTarnCPSApp app(kQuiet);
        CapturingPrompt sink;
        const bool started = app.InitInstance(kPlainStart);
        EXPECT_TRUE(started);
        // The one message is text 325 in English, since the requested language never loaded.
        EXPECT_EQ(sink.texts, QStringList{EnglishString(325)});
        EXPECT_FALSE(IsLanguageResourceLoaded());
        // The fallback is written to the user level, so the next start asks for English.
        EXPECT_EQ(config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("English"));
        EXPECT_EQ(CAppContext::Instance().CurrentLanguage(), QStringLiteral("English"));
        EXPECT_EQ(CAppContext::Instance().DecimalSeparator(), QStringLiteral("."));
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_EQ(TopLevelTexts(*app.MainFrame()).first(), QStringLiteral("&File"));
        EXPECT_TRUE(app.MainFrame()->Action(32789)->isChecked());
    }
}

TEST_F(Startup, FailuresEndTheStartWithTheirMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(ScopedConfig &, const QString &install)> prepare;
        int message;
        // E.g. 3 means the first three documents loaded and the fourth, the broken HelpPanMap, did
        // not. 0 means the start ended before any was read.
        int documentsLoaded; // of the five, in loading order
    };
    const Case cases[] = {
        {"no language at either level",
         [](ScopedConfig &c, const QString &) { RemoveMachineValue(c, QStringLiteral("DefaultLanguage")); }, 130, 0},
        {"no ShowContextHelp at either level",
         [](ScopedConfig &c, const QString &) { RemoveMachineValue(c, QStringLiteral("ShowContextHelp")); }, 130, 0},
        {"DataProfile.xsd missing",
         [](ScopedConfig &, const QString &install) {
             ASSERT_TRUE(QFile::remove(install + QStringLiteral("/profiletemplate/DataProfile.xsd")));
         },
         315, 5},
        {"DataProfile.js missing",
         [](ScopedConfig &, const QString &install) {
             ASSERT_TRUE(QFile::remove(install + QStringLiteral("/profiletemplate/DataProfile.js")));
         },
         315, 5},
        {"HelpPanMap.stv not well-formed",
         [](ScopedConfig &, const QString &install) {
             WriteFile(install + QStringLiteral("/lib/HelpPanMap.stv"),
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HelpPanMap><Form></HelpPanMap>\n");
         },
         315, 3},
        {"ButtonList.stv missing",
         [](ScopedConfig &, const QString &install) {
             ASSERT_TRUE(QFile::remove(install + QStringLiteral("/lib/ButtonList.stv")));
         },
         315, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CAppContext::Instance().Reset();
        QTemporaryDir dir;
        const QString install = CopyInstallation(dir.path());
        ScopedConfig config;
        config.InstallMachineLevel(install);
        c.prepare(config, install);

        // The main window is asked for, yet a failed start must still leave no main frame.
        CTarnCPSApp app(Options(0, true));
        CapturingPrompt sink;
        // EXPECT rather than ASSERT, so the message and the loaded documents are still checked
        // when the start wrongly succeeds.
        EXPECT_FALSE(app.InitInstance(kPlainStart));
        EXPECT_EQ(sink.texts, QStringList{LoadString(c.message)});
        EXPECT_EQ(app.MainFrame(), nullptr);

        const CSettingDocuments &settings = CAppContext::Instance().Settings();
        const xmlDoc *documents[] = {settings.VisibleSetting(), settings.ButtonList(), settings.Region(),
                                     settings.HelpPanMap(), settings.UpDownGradeSetting()};
        int loaded = 0;
        // Each non-null document adds 1, since the comparison converts to 0 or 1.
        for (const xmlDoc *doc : documents)
            loaded += doc != nullptr;
        EXPECT_EQ(loaded, c.documentsLoaded);
    }
}

// A file named on the command line opens in a profile window; one that cannot
// be opened is told about and the start goes on without it.
TEST_F(Startup, FilesOnTheCommandLineAreOpened)
{
    config.InstallMachineLevel(StagedInstallation());
    QTemporaryDir dir;
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    const QString profile = StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");
    // The first file names nothing in the empty temporary folder, so it cannot be opened. It comes
    // before the real profile, to show the start goes on to later files.
    ASSERT_TRUE(app.InitInstance({QStringLiteral("tarncps"), dir.filePath(QStringLiteral("ZUD51610.ra9")), profile}));
    // The one message is the one about the missing file.
    EXPECT_EQ(sink.texts.size(), 1) << Joined(sink.texts);
    ASSERT_EQ(app.MainFrame()->Documents().Windows().size(), 1);
    EXPECT_EQ(app.MainFrame()->Documents().Windows().front()->Document().PathName(), profile);
    // Document menus are added once a profile window exists.
    EXPECT_TRUE(app.MainFrame()->HasDocumentMenus());
}

// The texts are set at start-up and for the first profile window; the
// language commands the installation does not offer are removed both times;
// later calls change nothing.
TEST_F(Startup, MenuPassesAreEffectiveExactlyTwice)
{
    config.InstallMachineLevel(StagedInstallation());
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    CMainFrame *frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);

    // Overwriting every text shows whether a later pass sets texts again: a working pass replaces
    // "stale", a no-op leaves it.
    auto overwriteTexts = [frame] {
        for (QAction *action : frame->menuBar()->actions())
            action->setText(QStringLiteral("stale"));
        frame->Action(Cmd::HelpPane)->setText(QStringLiteral("stale"));
        frame->Action(32788)->setText(QStringLiteral("stale"));
    };

    overwriteTexts();
    // BuildMenus(true) adds the document menus, as the first profile window does. This is why
    // "&Report" and "&Window" appear in the list below.
    frame->BuildMenus(true);
    app.LocalizeAndTrimMenus();
    EXPECT_EQ(app.Menus().LocalizeCalls(), 2);
    EXPECT_EQ(app.Menus().TrimPasses(), 2);
    EXPECT_EQ(TopLevelTexts(*frame),
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                           QStringLiteral("&Device"), QStringLiteral("&Report"), QStringLiteral("&Window"),
                           QStringLiteral("&Help")}));
    // The help-pane action gets its text from string 399 like the other items.
    EXPECT_EQ(frame->Action(Cmd::HelpPane)->text(), LoadString(399));
    EXPECT_EQ(LanguageTexts(*frame), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));

    // A third call neither sets texts nor trims.
    overwriteTexts();
    // If the third call trimmed, this item would be taken out again. It stays at the end of the
    // list checked below.
    frame->LanguageMenu()->addAction(frame->Action(32799)); // French, not offered here
    app.LocalizeAndTrimMenus();
    // Seven, because the menu bar now also holds the two document menus.
    EXPECT_EQ(TopLevelTexts(*frame), QStringList(7, QStringLiteral("stale")));
    EXPECT_EQ(frame->Action(Cmd::HelpPane)->text(), QStringLiteral("stale"));
    EXPECT_EQ(LanguageCommands(*frame), (QList<int>{32789, 32788, 32799}));
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
}

TEST_F(Startup, TrimmingKeepsOnlyTheOfferedLanguages)
{
    const struct
    {
        const char *name;
        const char *languages;
        QList<int> commands; // empty: no Language sub-menu at all
        QStringList texts;
    } cases[] = {
        {"English alone", R"(<language name="English" displayName="English"/>)", {}, {}},
        {"English and German",
         R"(<language name="English" displayName="English"/><language name="German" displayName="Deutsch"/>)",
         {32789, 32788},
         {QStringLiteral("English"), QStringLiteral("Deutsch")}},
        // English is never removed; without a display name its item shows a blank.
        {"German and Spanish",
         R"(<language name="German" displayName="Deutsch"/><language name="Spanish" displayName="Espa&#241;ol"/>)",
         {32789, 32788, 32802},
         {QStringLiteral(" "), QStringLiteral("Deutsch"), QStringLiteral("Espa\u00f1ol")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CAppContext::Instance().Reset();
        QTemporaryDir dir;
        const QString install = CopyInstallation(dir.path());
        // The language list is edited in the copy before the start reads it.
        SetSupportLanguages(install, QString::fromLatin1(c.languages));
        ScopedConfig config;
        config.InstallMachineLevel(install);

        CTarnCPSApp app(kQuiet);
        CapturingPrompt sink;
        ASSERT_TRUE(app.InitInstance(kPlainStart));
        CMainFrame *frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);

        // Start-up pass, document-menu pass, and a third call that does nothing.
        for (int pass = 1; pass <= 3; ++pass) {
            SCOPED_TRACE(pass);
            // Pass 2 rebuilds the document menus and trims again. Pass 3 is the call that must
            // change nothing. All three must show the same result.
            if (pass == 2)
                frame->BuildMenus(true);
            if (pass > 1)
                app.LocalizeAndTrimMenus();
            const QList<QAction *> edit = frame->EditMenu()->actions();
            if (c.commands.isEmpty()) {
                EXPECT_FALSE(edit.contains(frame->LanguageMenu()->menuAction()));
                // Only the sub-menu goes: the Edit menu still ends with Dealer Info.
                EXPECT_EQ(edit.last(), frame->Action(Cmd::DealerInfo));
                // Eleven is the twelve entries of the full Edit menu (Undo, Redo, separator, six
                // items, separator, the item before Language, Language) less the sub-menu.
                EXPECT_EQ(edit.size(), 11);
                EXPECT_EQ(edit.first(), frame->Action(Cmd::EditUndo));
            } else {
                EXPECT_EQ(edit.last(), frame->LanguageMenu()->menuAction());
                EXPECT_EQ(frame->LanguageMenu()->title(), QStringLiteral("&Language"));
                EXPECT_EQ(LanguageCommands(*frame), c.commands);
                EXPECT_EQ(LanguageTexts(*frame), c.texts);
            }
        }
        EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
    }
}

// Undo and Redo head the Edit menu in every language, with texts of their
// own; both passes leave them there and give the other items the texts of
// the current language.
TEST_F(Startup, UndoAndRedoHeadTheEditMenuThroughBothMenuPasses)
{
    const struct
    {
        const char *language;
        const char *undo;
        const char *redo;
    } cases[] = {{"English", "&Undo", "&Redo"}, {"German", "&R\u00fcckg\u00e4ngig", "&Wiederherstellen"}};
    for (const auto &c : cases) {
        const char *language = c.language;
        SCOPED_TRACE(language);
        CAppContext::Instance().Reset();
        ScopedConfig config;
        config.InstallMachineLevel(StagedInstallation());
        config.WriteUser(QStringLiteral("CurrentLanguage"), QLatin1String(language));
        CTarnCPSApp app(kQuiet);
        CapturingPrompt sink;
        ASSERT_TRUE(app.InitInstance(kPlainStart));
        CMainFrame *frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);

        // Undo and Redo texts come from the case table. The other items use LoadString, so the
        // list follows whichever language the start loaded.
        QStringList expected{QString::fromUtf8(c.undo), QString::fromUtf8(c.redo), QStringLiteral("|")};
        for (int id : {356, 357, 358, 359, 360, 361})
            expected << LoadString(id);
        expected << QStringLiteral("|") << LoadString(362) << LoadString(321);
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            if (pass == 2) {
                frame->BuildMenus(true);
                app.LocalizeAndTrimMenus();
            }
            QStringList shown;
            for (const QAction *action : frame->EditMenu()->actions())
                shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
            // Both sides are joined into one string so a mismatch prints the whole menu at once.
            EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
            // Both actions stay disabled after each pass.
            EXPECT_FALSE(frame->Action(Cmd::EditUndo)->isEnabled());
            EXPECT_FALSE(frame->Action(Cmd::EditRedo)->isEnabled());
        }
        // Two effective trim passes: start-up and the document-menu rebuild.
        EXPECT_EQ(app.Menus().TrimPasses(), 2);
        EXPECT_EQ(LanguageTexts(*frame), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
        EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
    }
}

TEST_F(Startup, HelpPaneFlagIsWrittenBackWhenTheMainFrameIsDestroyed)
{
    for (const bool startsOn : {true, false}) {
        SCOPED_TRACE(startsOn);
        CAppContext::Instance().Reset();
        ScopedConfig config;
        config.InstallMachineLevel(StagedInstallation());
        // A user value of 0 starts with the pane off. The true round relies on the machine value
        // copied at first start.
        if (!startsOn)
            config.WriteUser(QStringLiteral("ShowContextHelp"), 0);

        CTarnCPSApp app(kQuiet);
        CapturingPrompt sink;
        ASSERT_TRUE(app.InitInstance(kPlainStart));
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_EQ(app.MainFrame()->HelpPaneFlag(), startsOn);
        EXPECT_EQ(config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), startsOn ? 1 : 0);

        // Flipping the flag must not write the setting yet; the check below proves it is still the
        // old value.
        app.MainFrame()->SetHelpPaneFlag(!startsOn);
        EXPECT_EQ(config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), startsOn ? 1 : 0)
            << "written when the frame goes, not before";
        // ExitInstance destroys the main frame, and only then does the flag reach the user level.
        app.ExitInstance();
        EXPECT_EQ(app.MainFrame(), nullptr);
        EXPECT_EQ(config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), startsOn ? 0 : 1);
    }
}

TEST_F(Startup, SplashClosesEarlyOnAKeyPressAndTheMainWindowIsShownMaximised)
{
    config.InstallMachineLevel(StagedInstallation());
    // A 4000 ms splash with the main window shown, so an early close can be told apart from the
    // timer.
    CTarnCPSApp app(Options(4000, true));
    CapturingPrompt sink;

    PressCounter elsewhere;
    bool splashSeen = false;
    // The flag starts true, so the check on it fails unless the timer callback ran while the
    // splash was up.
    bool mainShownDuringSplash = true;
    // The callback fires 100 ms in, while InitInstance is still inside the splash's wait.
    QTimer::singleShot(100, [&] {
        if (!VisibleTopLevel<CSplashWindow>())
            return;
        splashSeen = true;
        mainShownDuringSplash = VisibleTopLevel<CMainFrame>() != nullptr;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        // The press is sent to an unrelated widget, so closing the splash must not depend on where
        // the key goes.
        QApplication::sendEvent(&elsewhere, &press);
    });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    const qint64 elapsed = clock.elapsed();

    EXPECT_TRUE(splashSeen);
    EXPECT_FALSE(mainShownDuringSplash);
    // Well under the 4000 ms splash time, so the splash ended on the key press and not on its
    // timer.
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(elsewhere.presses, 0) << "the key press that closes the splash is consumed";
    EXPECT_EQ(VisibleTopLevel<CSplashWindow>(), nullptr);
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_TRUE(app.MainFrame()->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);

    // Once the splash has gone, key presses reach their widgets again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The same press now reaches the widget, so whatever took presses during the splash is gone.
    QApplication::sendEvent(&elsewhere, &press);
    EXPECT_EQ(elsewhere.presses, 1);
}

TEST(SplashWindow, AnyMouseButtonClosesItAndIsConsumedAndTheTimerClosesItOtherwise)
{
    QPixmap picture(40, 30);
    picture.fill(Qt::darkBlue);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        // QPointer turns null when the splash is deleted. The long 60000 ms time keeps the timer
        // from closing it during the round.
        QPointer<CSplashWindow> splash = new CSplashWindow(picture, 60000);
        bool closed = false;
        QObject::connect(splash.data(), &CSplashWindow::closed, [&closed] { closed = true; });
        splash->show();
        PressCounter elsewhere;
        // A plain move carries no button, so it must leave the splash open.
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&elsewhere, &move);
        EXPECT_FALSE(closed) << "moving the mouse does not close it";
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button, Qt::NoModifier);
        QApplication::sendEvent(&elsewhere, &press);
        EXPECT_TRUE(closed);
        EXPECT_EQ(elsewhere.presses, 0);
        // Deferred deletions are run now so the self-deletion can be checked at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull()) << "it deletes itself when closed";
    }

    QElapsedTimer clock;
    clock.start();
    // With a resource path that cannot be loaded, the call returns at once instead of waiting
    // 60000 ms.
    CSplashWindow::ShowAndWait(QStringLiteral(":/no/such/picture.png"), 60000);
    EXPECT_LT(clock.elapsed(), 1000) << "without its picture no splash is shown";

    // A 50 ms splash, closed only by its timer. The loop below waits at most 5 s for that.
    auto *timed = new CSplashWindow(picture, 50);
    bool closed = false;
    QObject::connect(timed, &CSplashWindow::closed, [&closed] { closed = true; });
    timed->show();
    clock.restart();
    while (!closed && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(closed);
}

TEST_F(Startup, AboutBoxShowsTitleProductLineAndVersionOfTheInstallation)
{
    const QString install = UseCopy();
    // The version is changed in the copy before the start reads it, so the About box must show the
    // installation's value rather than a built-in one.
    EditInstallationFile(install + QStringLiteral("/lib/Region.stv"), [](QString &text) {
        // An ASSERT here returns only from the lambda. The file is then written back unchanged.
        ASSERT_TRUE(text.contains(QLatin1String("<ProductVersion value=\"1.0.0\"/>")));
        text.replace(QLatin1String("<ProductVersion value=\"1.0.0\"/>"),
                     QLatin1String("<ProductVersion value=\"4.17.2\"/>"));
    });
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance(kPlainStart));

    bool inspected = false;
    // The inspection is armed before the About command, which then runs the dialog modally until
    // the timer rejects it.
    InspectNextModalDialog([&](QDialog *dialog) {
        inspected = true;
        EXPECT_NE(qobject_cast<CAboutDialog *>(dialog), nullptr);
        // The title has a single '&', unlike the menu text with its doubled one.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About ZR4400 & ZR4480 Distributor CPS"));
        const QLabel *product = dialog->findChild<QLabel *>(QStringLiteral("productLine"));
        const QLabel *version = dialog->findChild<QLabel *>(QStringLiteral("versionLine"));
        ASSERT_NE(product, nullptr);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(product->text(), QStringLiteral("ZR4400 & ZR4480 Distributor Customer Programming Software"));
        EXPECT_EQ(version->text(), QStringLiteral("Version 4.17.2"));
        const QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        ASSERT_EQ(buttons->buttons().size(), 1);
        // The only button's text comes from string 140.
        EXPECT_EQ(buttons->buttons().first()->text(), LoadString(140));
    });
    app.MainFrame()->Action(Cmd::AppAbout)->trigger();
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
}

TEST_F(Startup, ContentAndIndexReportsAMissingHelpOrOpensItsIndexPage)
{
    const QString install = UseCopy();
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    QAction *content = app.MainFrame()->Action(Cmd::HelpContent);
    // The help folder is read from this machine key each time the command runs, so each case can
    // change it while the application is up.
    const QString key = QStringLiteral("Language/English/HelpFileName");

    const struct
    {
        const char *name;
        std::function<void()> prepare;
        int message;
    } failures[] = {
        {"no HelpFileName", [&] { RemoveMachineValue(config, key); }, 2014},
        {"folder missing", [&] { config.WriteMachine(key, QStringLiteral("help/Nowhere")); }, 2015},
        {"folder without index page", [&] { config.WriteMachine(key, QStringLiteral("lib")); }, 2016},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case must give exactly its own message.
        sink.texts.clear();
        c.prepare();
        content->trigger();
        EXPECT_EQ(sink.texts, QStringList{LoadString(c.message)});
        EXPECT_EQ(VisibleTopLevel<CHelpViewer>(), nullptr);
    }

    sink.texts.clear();
    // The value is a folder relative to the installation copy, as the final check confirms.
    config.WriteMachine(key, QStringLiteral("help/English"));
    content->trigger();
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
    CHelpViewer *viewer = VisibleTopLevel<CHelpViewer>();
    ASSERT_NE(viewer, nullptr);
    // Canonical paths are compared so links or relative parts in either path do not cause a
    // mismatch.
    EXPECT_EQ(QFileInfo(viewer->Browser()->source().toLocalFile()).canonicalFilePath(),
              QFileInfo(install + QStringLiteral("/help/English/index.html")).canonicalFilePath());
    EXPECT_EQ(viewer->Browser()->documentTitle(), QStringLiteral("Contents and Index"));
}

TEST_F(Startup, LanguageCommandAsksForARestartOnlyWhenTheLanguageChanges)
{
    config.InstallMachineLevel(StagedInstallation());
    CTarnCPSApp app(kQuiet);
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance(kPlainStart));
    CMainFrame *frame = app.MainFrame();
    QAction *english = frame->Action(32789);
    QAction *german = frame->Action(32788);

    // Choosing the current language gives no message and keeps English stored.
    english->trigger();
    EXPECT_TRUE(sink.texts.isEmpty()) << Joined(sink.texts);
    EXPECT_TRUE(english->isChecked());
    EXPECT_EQ(config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("English"));

    german->trigger();
    // A real change stores German at once and shows message 2017 once.
    EXPECT_EQ(sink.texts, QStringList{LoadString(2017)});
    EXPECT_EQ(config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("German"));
    EXPECT_TRUE(german->isChecked());
    EXPECT_FALSE(english->isChecked());
    // The interface stays in the language it started with.
    EXPECT_EQ(TopLevelTexts(*frame).first(), QStringLiteral("&File"));
    EXPECT_EQ(CAppContext::Instance().CurrentLanguage(), QStringLiteral("English"));

    // The count stays at 1: choosing the stored language again adds no message.
    german->trigger();
    EXPECT_EQ(sink.texts.size(), 1) << "German is already the current language";
}
