// Profile windows as a dealer uses them: new from a template, save and open
// again, Save As, a save that fails, closing with changes, the second start,
// and the Edit commands' enabled states.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/SecondStart.h"
#include "app/TarnCPSDoc.h"
#include "model/RadioDataModel.h"
#include "reports/ReportDlg.h"
#include "reports/ReportOptionDlg.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/WhenModal.h"
#include "views/BaseView.h"
#include "views/TarnCPSTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUuid>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>

namespace {

QString TemplatePath(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
        frame = std::make_unique<CMainFrame>(nullptr, UniqueTestScope());
        frame->resize(1000, 700);
        frame->show();
        CTarnCPSDoc::SetSaveDialog([this](const QString &proposed) {
            proposals << proposed;
            return saveAnswer;
        });
    }
    void TearDown() override
    {
        CTarnCPSDoc::SetSaveDialog({});
        for (CDocumentWindow *window : frame->Documents().Windows())
            window->Document().Profile().SetModifiedFlag(false);
        frame.reset();
        CAppContext::Instance().Reset();
    }

    CDocumentManager &Documents() { return frame->Documents(); }
    QStringList Shown()
    {
        const QStringList texts = prompt.texts;
        prompt.texts.clear();
        return texts;
    }

    ScopedConfig config;
    CapturingPrompt prompt;
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    QStringList proposals;
    QString saveAnswer;
};

TEST_F(ProfileWindowsTest, EveryTemplateMakesAWindowThatSavesAndOpensAgainAsTheSameProfile)
{
    const QStringList templates =
        QDir(StagedInstallation() + QStringLiteral("/profiletemplate")).entryList({QStringLiteral("*.ra9")}, QDir::Files);
    ASSERT_GE(templates.size(), 6);
    for (const QString &name : templates) {
        SCOPED_TRACE(name.toStdString());
        CDocumentWindow *made = Documents().NewDocumentFromTemplate(StagedInstallation() + QStringLiteral("/profiletemplate/") + name);
        ASSERT_TRUE(made);
        CTarnCPSDoc &document = made->Document();
        EXPECT_FALSE(document.Profile().IsModified());
        EXPECT_TRUE(made->windowTitle().startsWith(QStringLiteral("Profile")));
        // The tree shows the radio information form at first.
        ASSERT_TRUE(made->Frame().Form());
        EXPECT_EQ(made->Frame().Form()->Kind(), FormKind::RadioInfo);

        saveAnswer = dir.filePath(name);
        ASSERT_TRUE(document.SaveAs());
        EXPECT_EQ(document.PathName(), saveAnswer);
        EXPECT_EQ(made->windowTitle(), name + QStringLiteral("[*]"));
        EXPECT_EQ(Bytes(saveAnswer).left(2), QByteArray("\xFF\xFE"));
        const QString saved = document.Profile().Model().ProfileText();
        made->close();

        CDocumentWindow *opened = Documents().OpenDocumentFile(saveAnswer);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->Document().Profile().Model().ProfileText(), saved);
        EXPECT_EQ(Documents().Recent().Files().value(0), saveAnswer);
        opened->close();
    }
    EXPECT_TRUE(Shown().isEmpty());
}

// Report asks the shown form for its entry first, then offers the reports of
// the active profile; the chosen one shows what the profile holds now.
TEST_F(ProfileWindowsTest, TheReportCommandShowsTheActiveProfilesReport)
{
    config.InstallMachineLevel(CopyInstallation(dir.path())); // reports are written into the installation
    CDocumentWindow *made = Documents().NewDocumentFromTemplate(
        StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->Document().Profile().RenameChannel(0, QStringLiteral("YARD 7")).status, EditStatus::Stored);
    bool chose = false, shown = false;
    WhenModal<CReportOptionDlg>(
        [&](CReportOptionDlg *options) {
            options->findChild<QListWidget *>(QStringLiteral("reportList"))->setCurrentRow(1);
            WhenModal<CReportDlg>(
                [](CReportDlg *window) {
                    const QString text = window->Browser()->toPlainText();
                    EXPECT_TRUE(text.contains(QStringLiteral("Detailed Report")));
                    EXPECT_TRUE(text.contains(QStringLiteral("YARD 7")));
                },
                &shown);
            options->accept();
        },
        &chose);
    frame->Action(Cmd::Report)->trigger();
    EXPECT_TRUE(chose);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ProfileWindowsTest, SaveAsProposesTheTitleWithTheProfileExtension)
{
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
    ASSERT_TRUE(window);
    saveAnswer.clear(); // the dialog is cancelled
    EXPECT_FALSE(window->Document().SaveAs());
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals.front(), window->Document().Title() + QStringLiteral(".ra9"));
    EXPECT_TRUE(window->Document().PathName().isEmpty());
}

// The caption as the window system shows it names the active profile once,
// with a star while it has unsaved changes, whether the profile windows fill
// the area (where each adds its own title to the caption unless it is there
// already) or are tiled.
TEST_F(ProfileWindowsTest, TheCaptionNamesTheActiveProfileOnceWithItsChanges)
{
    const auto caption = [this] { return frame->windowHandle()->title().toStdString(); };
    const auto naming = [](const QString &title) {
        return (kAppName + QStringLiteral(" - [") + title + QLatin1Char(']')).toStdString();
    };
    EXPECT_EQ(caption(), kAppName.toStdString());

    CDocumentWindow *first = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isMaximized());
    const QString firstTitle = first->Document().Title();
    EXPECT_EQ(caption(), naming(firstTitle));
    first->Document().Profile().SetModifiedFlag(true);
    EXPECT_EQ(caption(), naming(firstTitle + QLatin1Char('*')));

    CDocumentWindow *second = Documents().NewDocumentFromTemplate(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(caption(), naming(second->Document().Title()));
    saveAnswer = dir.filePath(QStringLiteral("customer.ra9"));
    ASSERT_TRUE(second->Document().SaveAs());
    EXPECT_EQ(caption(), naming(QStringLiteral("customer.ra9")));

    frame->Action(Cmd::WindowTile)->trigger();
    ASSERT_FALSE(second->isMaximized());
    EXPECT_EQ(caption(), naming(QStringLiteral("customer.ra9")));
    first->mdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(caption(), naming(firstTitle + QLatin1Char('*')));

    first->Document().Profile().SetModifiedFlag(false);
    first->close();
    second->close();
    QApplication::processEvents();
    EXPECT_EQ(caption(), kAppName.toStdString());
}

// A save that fails leaves the file that was there byte for byte and
// deletes nothing, whether the folder refuses it or the disk runs full.
TEST_F(ProfileWindowsTest, AFailedSaveAsOverAProfileLeavesItAsItWas)
{
    const QString existing = dir.filePath(QStringLiteral("customer.ra9"));
    ASSERT_TRUE(QFile::copy(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"), existing));
    const QByteArray before = Bytes(existing);
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
    ASSERT_TRUE(window);
    saveAnswer = existing;

    // The disk runs full after a kilobyte (the profile has 15).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = window->Document().SaveAs();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("customer.ra9")});
    EXPECT_TRUE(window->Document().PathName().isEmpty());

    // A folder this user may not write (only meaningful without root's rights).
    if (::geteuid() != 0) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(window->Document().SaveAs());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(Shown().size(), 1);
        EXPECT_EQ(Bytes(existing), before);
    }
}

TEST_F(ProfileWindowsTest, ClosingAChangedProfileAsksAndCancelKeepsTheWindow)
{
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
    ASSERT_TRUE(window);
    QPointer<CDocumentWindow> alive(window);
    ASSERT_EQ(window->Document().Profile().RenameChannel(0, QStringLiteral("DEPOT")).status, EditStatus::Stored);
    EXPECT_TRUE(window->isWindowModified());

    prompt.answer = IDCANCEL;
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(alive);
    EXPECT_EQ(Shown(), QStringList{FormatText(LoadString(Msg::SaveChangesTo), {window->Document().Title()})});

    prompt.answer = IDYES;
    saveAnswer = dir.filePath(QStringLiteral("depot.ra9"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(QFileInfo::exists(saveAnswer));
}

TEST_F(ProfileWindowsTest, RefusedFilesOpenNothing)
{
    const QString random = WriteFile(dir.filePath(QStringLiteral("random.ra9")), QByteArray(3000, '\x37'));
    const QString empty = WriteFile(dir.filePath(QStringLiteral("empty.ra9")), QByteArray());
    const QString image = WriteFile(dir.filePath(QStringLiteral("image.ra9")), QByteArray(2148, '\0'));
    const QString doctype = WriteFile(dir.filePath(QStringLiteral("doctype.ra9")),
                                      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><TarnProfile/>");
    QString text;
    ASSERT_TRUE(LoadTextFile(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"), text));
    const QString truncated = WriteFile(dir.filePath(QStringLiteral("cut.ra9")), text.left(text.size() / 2).toUtf8());
    const QString big = WriteFile(dir.filePath(QStringLiteral("big.ra9")), QByteArray(50 * 1024 * 1024, 'x'));
    const QString region = WriteFile(dir.filePath(QStringLiteral("region.ra9")),
                                     WithAttribute(text, QStringLiteral("model"), QStringLiteral("ZUD51630")).toUtf8());
    const QString newer = WriteFile(dir.filePath(QStringLiteral("newer.ra9")),
                                    WithAttribute(text, QStringLiteral("codeplug_version"), QStringLiteral("9")).toUtf8());
    for (const QString &path : {random, empty, image, doctype, truncated, big, region, newer,
                                dir.filePath(QStringLiteral("missing.ra9")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(Documents().OpenDocumentFile(path));
        EXPECT_EQ(Shown().size(), 1);
    }
    EXPECT_TRUE(Documents().Windows().isEmpty());
    EXPECT_TRUE(frame->Action(Cmd::FileSave)->isVisible() == false);
}

// Hands a command over from another thread while this one runs the event
// loop, as a second process would; whether a running copy took it.
bool HandOverBeside(const QString &command, const QString &name)
{
    std::atomic<bool> answered{false};
    std::atomic<bool> done{false};
    std::thread second([&] {
        answered = CSecondStart::HandToRunningCopy(command, 1000, name);
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    QApplication::processEvents();
    return answered.load();
}

// A second start hands its file over; the running copy opens it, or only
// acknowledges it while a modal dialog is open. A command of 520 characters
// or more is dropped unanswered.
TEST_F(ProfileWindowsTest, ASecondStartHandsItsFileToTheRunningCopy)
{
    const QString path = dir.filePath(QStringLiteral("handed.ra9"));
    ASSERT_TRUE(QFile::copy(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"), path));
    const QString name = UniqueTestScope();
    CSecondStart server([this](const QString &file) { Documents().OpenDocumentFile(file); },
                        [] { return !QApplication::activeModalWidget(); }, name);
    ASSERT_TRUE(server.IsListening());

    // The second start runs beside this event loop, as a second process would.
    auto handOver = [&name](const QString &command) { return HandOverBeside(command, name); };

    QDialog modal(frame.get());
    modal.setModal(true);
    modal.show();
    EXPECT_TRUE(handOver(CSecondStart::OpenCommand(path)));
    EXPECT_TRUE(Documents().Windows().isEmpty()) << "ignored while a modal dialog is open";
    modal.close();

    EXPECT_FALSE(handOver(CSecondStart::OpenCommand(QStringLiteral("/") + QString(600, QLatin1Char('a')))));
    EXPECT_TRUE(handOver(CSecondStart::OpenCommand(dir.filePath(QStringLiteral("nowhere.ra9")))));
    EXPECT_TRUE(Documents().Windows().isEmpty());
    EXPECT_EQ(Shown().size(), 1) << "the missing file is told about";

    EXPECT_TRUE(handOver(CSecondStart::OpenCommand(path)));
    ASSERT_EQ(Documents().Windows().size(), 1);
    EXPECT_EQ(Documents().Windows().front()->Document().PathName(), path);
}

// A message box runs an event loop of its own while the dealer reads it.
// This prompt does the same for a while (the second start's socket goes away
// in that time), then records the text.
class ReadingPrompt : public CapturingPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        return CapturingPrompt::Show(text, style);
    }
};

// A file handed over by a second start that makes the running copy show a
// message (a refused profile, a file that is gone) is opened once the
// hand-over is done: the box's event loop sees the second start hang up,
// and the copy goes on taking files afterwards.
TEST_F(ProfileWindowsTest, ASecondStartWhoseFileShowsAMessageLeavesTheRunningCopyWhole)
{
    ReadingPrompt reading;
    const QString name = UniqueTestScope();
    CSecondStart server([this](const QString &file) { Documents().OpenDocumentFile(file); }, [] { return true; }, name);
    ASSERT_TRUE(server.IsListening());
    QString text;
    ASSERT_TRUE(LoadTextFile(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"), text));
    const QString refused = WriteFile(dir.filePath(QStringLiteral("region.ra9")),
                                      WithAttribute(text, QStringLiteral("model"), QStringLiteral("ZUD51630")).toUtf8());
    const QString good = dir.filePath(QStringLiteral("good.ra9"));
    ASSERT_TRUE(QFile::copy(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"), good));

    for (const QString &path : {refused, dir.filePath(QStringLiteral("missing.ra9")), good}) {
        SCOPED_TRACE(path.toStdString());
        std::atomic<bool> done{false};
        bool answered = false;
        std::thread second([&] {
            answered = CSecondStart::HandToRunningCopy(CSecondStart::OpenCommand(path), 2000, name);
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        second.join();
        EXPECT_TRUE(answered);
        // The message (or the window) comes once the hand-over has ended.
        QElapsedTimer clock;
        clock.start();
        while (reading.texts.isEmpty() && Documents().Windows().isEmpty() && !clock.hasExpired(3000))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(reading.texts.size(), 2) << reading.texts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Documents().Windows().size(), 1);
    EXPECT_EQ(Documents().Windows().front()->Document().PathName(), good);
    SetAppPrompt(&prompt);
}

// A path that names no regular file is refused before anything opens it,
// whichever way it comes (command line, Open, a drop and a second start all
// open through OpenDocumentFile; the recent-file list has its own way): a
// named pipe would block the window until something writes into it.
TEST_F(ProfileWindowsTest, ANamedPipeIsRefusedWhicheverWayItComes)
{
    const QString pipe = dir.filePath(QStringLiteral("customer.ra9"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should an open block after all, a writer ends it every few seconds,
    // late enough to show, so that the test fails rather than hangs.
    std::atomic<bool> finished{false};
    std::thread unblock([&] {
        for (int i = 1; !finished; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (i % 60 != 0)
                continue;
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const QString expected = pipe + QStringLiteral(" is not a regular file: it is a named pipe");
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"OpenDocumentFile", [&] { EXPECT_FALSE(Documents().OpenDocumentFile(pipe)); }},
        {"recent file", [&] {
             Documents().Recent().Add(pipe);
             Documents().OpenRecentFile(pipe);
             EXPECT_FALSE(Documents().Recent().Files().contains(pipe));
         }},
    };
    for (const auto &[way, open] : ways) {
        SCOPED_TRACE(way);
        QElapsedTimer clock;
        clock.start();
        open();
        EXPECT_LT(clock.elapsed(), 2000) << "the window waited for the pipe";
        EXPECT_EQ(Shown(), QStringList{expected});
    }
    finished = true;
    unblock.join();
    EXPECT_TRUE(Documents().Windows().isEmpty());
}

// A channel name still being typed into the tree (its line editor has the
// focus) is stored before Save, Save As and Report go on with the profile.
TEST_F(ProfileWindowsTest, ANameBeingTypedInTheTreeIsStoredBeforeSaveSaveAsAndReport)
{
    config.InstallMachineLevel(CopyInstallation(dir.path())); // reports are written into the installation
    const struct
    {
        const char *what;
        std::function<bool(CDocumentWindow *)> command; // true: the command saw the new name
    } commands[] = {
        {"Save", [&](CDocumentWindow *window) {
             saveAnswer = dir.filePath(QStringLiteral("saved.ra9"));
             frame->Action(Cmd::FileSave)->trigger();
             QString saved;
             return LoadTextFile(saveAnswer, saved) && saved.contains(QStringLiteral("name=\"DEPOT\""))
                    && !window->Document().Profile().IsModified();
         }},
        {"Save As", [&](CDocumentWindow *) {
             saveAnswer = dir.filePath(QStringLiteral("saved-as.ra9"));
             frame->Action(Cmd::FileSaveAs)->trigger();
             QString saved;
             return LoadTextFile(saveAnswer, saved) && saved.contains(QStringLiteral("name=\"DEPOT\""));
         }},
        {"Report", [&](CDocumentWindow *) {
             bool named = false, chose = false;
             WhenModal<CReportOptionDlg>(
                 [&](CReportOptionDlg *options) {
                     options->findChild<QListWidget *>(QStringLiteral("reportList"))->setCurrentRow(1);
                     bool shown = false;
                     WhenModal<CReportDlg>(
                         [&](CReportDlg *report) { named = report->Browser()->toPlainText().contains(QStringLiteral("DEPOT")); },
                         &shown);
                     options->accept();
                 },
                 &chose);
             frame->Action(Cmd::Report)->trigger();
             return chose && named;
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
        ASSERT_TRUE(window);
        CTarnCPSTreeView *tree = window->Frame().Tree();
        QTreeWidgetItem *first = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !first; ++it)
            if ((*it)->text(0) == QStringLiteral("CH01"))
                first = *it;
        ASSERT_TRUE(first);
        tree->setFocus();
        tree->setCurrentItem(first);
        QApplication::processEvents();
        tree->RenameSelectedItem();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor && tree->isAncestorOf(editor)) << "the label editor has the focus";
        QTest::keyClicks(editor, QStringLiteral("DEPOT"));
        ASSERT_EQ(window->Document().Profile().Channel(0).GetAttributeValue(QStringLiteral("name")).toString(),
                  QStringLiteral("CH01"));

        EXPECT_TRUE(c.command(window));
        EXPECT_EQ(window->Document().Profile().Channel(0).GetAttributeValue(QStringLiteral("name")).toString(),
                  QStringLiteral("DEPOT"));
        EXPECT_EQ(first->text(0), QStringLiteral("DEPOT"));
        EXPECT_TRUE(Shown().isEmpty());
        window->Document().Profile().SetModifiedFlag(false);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every key of the command table reaches its command with a profile window
// open, the window's own Close keys (Ctrl+W among them) included: Ctrl+W is
// Write, Ctrl+F4 closes the window.
TEST_F(ProfileWindowsTest, EveryCommandKeyReachesItsCommandWithAProfileWindowOpen)
{
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"));
    ASSERT_TRUE(window);
    QApplication::processEvents();
    int checked = 0;
    for (QAction *action : frame->findChildren<QAction *>()) {
        if (action->shortcuts().isEmpty() || !frame->Actions().contains(action))
            continue;
        for (const QKeySequence &keys : action->shortcuts()) {
            SCOPED_TRACE(keys.toString().toStdString());
            // The command itself is not run: what counts is that the key reaches it.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            window->setFocus(); // the window, not a text field or the tree
            QApplication::processEvents();
            action->setEnabled(true);
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keyClick(window, keys[0].key(), keys[0].keyboardModifiers());
            EXPECT_EQ(triggered.count(), 1);
            ++checked;
        }
    }
    EXPECT_GE(checked, 15);
    ASSERT_EQ(Documents().Windows().size(), 1) << "Ctrl+W did not close the window";
    window->Document().Profile().SetModifiedFlag(false);
    QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Documents().Windows().isEmpty()) << "Ctrl+F4 closes the window";
}

// The socket lives in the user's runtime folder, under a name of the session
// (the display) and the configuration: a start with another configuration
// folder, or on another display, reaches no copy but its own.
TEST(SecondStart, GoesToTheCopyOfTheSameSessionAndConfigurationOnly)
{
    ScopedConfig config;
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":7");
    const QString name = CSecondStart::ServerName();
    QStringList opened;
    {
        CSecondStart server([&](const QString &file) { opened << file; }, [] { return true; }, name);
        ASSERT_TRUE(server.IsListening());
        const QString socket = config.RuntimeHome() + QStringLiteral("/tarncps/") + name;
        EXPECT_EQ(CSecondStart::SocketPath(name), socket);
        EXPECT_TRUE(QFileInfo(socket).exists()) << socket.toStdString();

        EXPECT_TRUE(HandOverBeside(CSecondStart::OpenCommand(QStringLiteral("/profiles/same.ra9")), CSecondStart::ServerName()));
        qputenv("DISPLAY", ":8");
        EXPECT_NE(CSecondStart::ServerName(), name);
        EXPECT_FALSE(HandOverBeside(CSecondStart::OpenCommand(QStringLiteral("/profiles/other-display.ra9")),
                                    CSecondStart::ServerName()));
        qputenv("DISPLAY", ":7");
        {
            ScopedConfig ownConfiguration; // another configuration folder (and runtime folder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(config.RuntimeHome()));
            EXPECT_NE(CSecondStart::ServerName(), name);
            EXPECT_FALSE(HandOverBeside(CSecondStart::OpenCommand(QStringLiteral("/profiles/own-configuration.ra9")),
                                        CSecondStart::ServerName()));
        }
        EXPECT_EQ(CSecondStart::ServerName(), name);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("/profiles/same.ra9")});
    qputenv("DISPLAY", oldDisplay);
    if (!oldWayland.isNull())
        qputenv("WAYLAND_DISPLAY", oldWayland);
}

// Without XDG_RUNTIME_DIR the socket's folder is in the shared temporary
// folder, where another user may have made it first and listen in it: that
// user never receives a file, and this copy does not listen there either.
TEST(SecondStart, AnotherUsersFolderNeverReceivesAFile)
{
    OtherUser other;
    if (!other.Available())
        GTEST_SKIP() << other.SkipReason();
    ScopedConfig config;
    QTemporaryDir temporary;
    ::chmod(QFile::encodeName(temporary.path()).constData(), 01777);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = CSecondStart::ServerName();
    const QByteArray folder = QFile::encodeName(temporary.path() + QStringLiteral("/tarncps-%1").arg(::geteuid()));
    const QByteArray socketPath = folder + '/' + QFile::encodeName(name);

    int ready[2];
    int report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    // The other user's listener: it reports how many bytes anyone sent it.
    const pid_t listener = other.Start([&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socketPath.size() >= qsizetype(sizeof address.sun_path))
            return 2;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::mkdir(folder.constData(), 0755) != 0 || ::chmod(folder.constData(), 0777) != 0 || server < 0
            || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::chmod(socketPath.constData(), 0777) != 0 || ::listen(server, 4) != 0)
            return 3;
        (void)::write(ready[1], "r", 1);
        int received = 0;
        pollfd entry{server, POLLIN, 0};
        if (::poll(&entry, 1, 3000) > 0) {
            const int connection = ::accept(server, nullptr, nullptr);
            char buffer[1024];
            pollfd data{connection, POLLIN, 0};
            while (::poll(&data, 1, 1000) > 0) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                received += int(got);
            }
        }
        (void)::write(report[1], &received, sizeof received);
        return 0;
    });
    ::close(ready[1]);
    ::close(report[1]);
    ASSERT_GT(listener, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's listener did not start";

    QString problem;
    EXPECT_TRUE(CSecondStart::SocketPath(name, &problem).isEmpty());
    EXPECT_TRUE(problem.contains(QStringLiteral("belongs to user %1").arg(other.Uid()))) << problem.toStdString();
    EXPECT_FALSE(HandOverBeside(CSecondStart::OpenCommand(QStringLiteral("/profiles/customer.ra9")), name));
    CSecondStart server([](const QString &) {}, [] { return true; }, name);
    EXPECT_FALSE(server.IsListening());

    int received = -1;
    EXPECT_EQ(OtherUser::Wait(listener), 0);
    ASSERT_EQ(::read(report[0], &received, sizeof received), ssize_t(sizeof received));
    EXPECT_EQ(received, 0) << "the other user received a command";
    ::close(ready[0]);
    ::close(report[0]);
    qputenv("TMPDIR", oldTmp);
}

// The Edit commands follow the focused text field: a password field never
// gives its text away, a read-only field can only be copied from.
TEST_F(ProfileWindowsTest, EditCommandsFollowTheFocusedTextField)
{
    QWidget panel;
    auto *plain = new QLineEdit(QStringLiteral("CHANNEL"), &panel);
    auto *secret = new QLineEdit(QStringLiteral("1234"), &panel);
    secret->setEchoMode(QLineEdit::Password);
    auto *fixed = new QLineEdit(QStringLiteral("ZUD51610"), &panel);
    fixed->setReadOnly(true);
    panel.show();
    QApplication::setActiveWindow(&panel);
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTE"));

    struct Case
    {
        const char *name;
        QLineEdit *field;
        bool select;
        bool cut, copy, paste, del;
    };
    const Case cases[] = {
        {"plain, nothing selected", plain, false, false, false, true, false},
        {"plain, selected", plain, true, true, true, true, true},
        {"password, selected", secret, true, false, false, false, true},
        {"password, nothing selected", secret, false, false, false, false, false},
        {"read-only, selected", fixed, true, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setFocus();
        QApplication::processEvents();
        c.select ? c.field->selectAll() : c.field->deselect();
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->Action(Cmd::EditCut)->isEnabled(), c.cut);
        EXPECT_EQ(frame->Action(Cmd::EditCopy)->isEnabled(), c.copy);
        EXPECT_EQ(frame->Action(Cmd::EditPaste)->isEnabled(), c.paste);
        EXPECT_EQ(frame->Action(Cmd::EditDelete)->isEnabled(), c.del);
    }
    // Delete clears the selection of the field.
    plain->setFocus();
    plain->selectAll();
    frame->UpdateCommandStates();
    frame->Action(Cmd::EditDelete)->trigger();
    EXPECT_EQ(plain->text(), QString());
}

TEST_F(ProfileWindowsTest, DeviceAndDocumentCommandsFollowTheCableAndTheWindows)
{
    struct Case
    {
        const char *name;
        bool cable;
        bool document;
        bool read, write, report, save;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, false, false},
        {"cable only", true, false, true, false, false, false},
        {"document only", false, true, false, false, true, true},
        {"cable and document", true, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (CDocumentWindow *window : Documents().Windows())
            window->close();
        QApplication::processEvents();
        if (c.document) {
            ASSERT_TRUE(Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)")));
        }
        frame->OnCableReport(c.cable, c.cable ? 1 : 0);
        EXPECT_EQ(frame->Action(Cmd::DeviceRead)->isEnabled(), c.read);
        EXPECT_EQ(frame->Action(Cmd::DeviceReset)->isEnabled(), c.read);
        EXPECT_EQ(frame->Action(Cmd::DeviceWrite)->isEnabled(), c.write);
        EXPECT_EQ(frame->Action(Cmd::Report)->isEnabled(), c.report);
        EXPECT_EQ(frame->Action(Cmd::FileSave)->isEnabled(), c.save);
        EXPECT_EQ(frame->CableStatusText(), LoadString(c.cable ? Msg::CableConnected : Msg::CableNotConnected));
    }
}

TEST_F(ProfileWindowsTest, TheTreeSwitchesTheFormAndTheHelpPaneComesAndGoes)
{
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
    ASSERT_TRUE(window);
    CChildFrame &childFrame = window->Frame();
    CTarnCPSDoc &document = window->Document();

    document.Switcher().SwitchForm(quint32(FormKind::Channel) | (3u << 16));
    ASSERT_TRUE(childFrame.Form());
    EXPECT_EQ(childFrame.Form()->Kind(), FormKind::Channel);
    EXPECT_EQ(document.Switcher().GetCurrentPosition(), 3);
    auto *form = qobject_cast<CBaseView *>(childFrame.Form());
    ASSERT_TRUE(form);
    auto *title = qobject_cast<QLabel *>(form->Control(1058));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("CH04 (4)"));

    const bool shown = childFrame.HelpPaneShown();
    document.Switcher().ToggleHelpPane();
    EXPECT_NE(childFrame.HelpPaneShown(), shown);
    EXPECT_EQ(childFrame.Form()->Kind(), FormKind::Channel) << "the same kind of form is made again";
    EXPECT_EQ(frame->HelpPaneFlag(), !shown);
    document.Switcher().ToggleHelpPane();
    EXPECT_EQ(childFrame.HelpPaneShown(), shown);

    // A window opened afterwards follows the last choice.
    document.Switcher().ToggleHelpPane();
    CDocumentWindow *second = Documents().NewDocumentFromTemplate(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Frame().HelpPaneShown(), !shown);
}

} // namespace

namespace {

// The Edit menu reaches the tree: Add on the Channels node adds a channel,
// selects it and shows its form.
TEST_F(ProfileWindowsTest, EditAddFromTheMenuAddsAChannelThroughTheTree)
{
    CDocumentWindow *window = Documents().NewDocumentFromTemplate(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"));
    ASSERT_TRUE(window);
    // The template is full: one channel goes first.
    prompt.answer = IDYES;
    ASSERT_EQ(window->Document().Profile().DeleteChannel(3).status, EditStatus::Stored);
    Shown();
    CTarnCPSTreeView *tree = window->Frame().Tree();
    const QList<QTreeWidgetItem *> found = tree->findItems(LoadString(Msg::TreeChannels), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem *channels = found.front();
    const int before = channels->childCount();
    tree->setFocus();
    tree->setCurrentItem(channels);
    QApplication::processEvents();
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Action(Cmd::EditAdd)->isEnabled());
    EXPECT_FALSE(frame->Action(Cmd::EditRename)->isEnabled());

    frame->Action(Cmd::EditAdd)->trigger();
    EXPECT_EQ(channels->childCount(), before + 1);
    EXPECT_EQ(window->Frame().Form()->Kind(), FormKind::Channel);
    EXPECT_EQ(window->Document().Switcher().GetCurrentPosition(), before);
    EXPECT_TRUE(window->Document().Profile().IsModified());
    // The new channel's name is ready to be typed over in its form.
    QApplication::processEvents();
    auto *form = qobject_cast<CBaseView *>(window->Frame().Form());
    ASSERT_TRUE(form);
    auto *name = qobject_cast<QLineEdit *>(form->Control(1085));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->selectedText(), name->text());
    EXPECT_FALSE(name->text().isEmpty());
}

TEST_F(ProfileWindowsTest, ARecentFileThatIsGoneLeavesTheListWithAMessage)
{
    const QString kept = dir.filePath(QStringLiteral("kept.ra9"));
    const QString gone = dir.filePath(QStringLiteral("gone.ra9"));
    ASSERT_TRUE(QFile::copy(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"), kept));
    ASSERT_TRUE(QFile::copy(TemplatePath("ZR4400 UHF 4CH Rotary (ZUR50420)"), gone));
    for (const QString &path : {kept, gone})
        ASSERT_TRUE(Documents().OpenDocumentFile(path));
    EXPECT_EQ(Documents().Recent().Files(), (QStringList{gone, kept}));
    for (CDocumentWindow *window : Documents().Windows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile::remove(gone);
    Documents().OpenRecentFile(gone);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_EQ(Documents().Recent().Files(), QStringList{kept});
    EXPECT_TRUE(Documents().Windows().isEmpty());
    Documents().OpenRecentFile(kept);
    EXPECT_EQ(Documents().Windows().size(), 1);
}

} // namespace
