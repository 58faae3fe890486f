// The Device menu as a dealer uses it, against the radio simulator: Read,
// Write and Reset triggered from the main window's actions, the progress
// dialog acknowledged with OK once the transfer is done, and every question
// answered through the prompt.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/BackupsDialog.h"
#include "app/CompareWindow.h"
#include "app/ReadWriteDialog.h"
#include "app/TarnCPSDoc.h"
#include "model/DataItem.h"
#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "radio/RadioMemoryMap.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/SimulatedRadio.h"
#include "support/TestEnvironment.h"
#include "support/WhenModal.h"
#include "views/FormView.h"
#include "views/TarnCPSTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include <gtest/gtest.h>

namespace {

const char kDisplayTemplate[] = "ZR4480 UHF 16CH Display (ZUD51610)";
const char kRotaryTemplate[] = "ZR4400 UHF 4CH Rotary (ZUR50420)";

// The cable monitor looks once a second and the poller counts once a second,
// so a change of the cable shows within about two seconds.
constexpr int kCableReportMs = 2500;
// A whole read or write with the radio's restart after it (2 s), failures
// with their cable time-outs included.
constexpr int kOperationMs = 30000;

const QString kPasswordPrompt = QStringLiteral("<password prompt>");

QString TemplatePath(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// Processes events until done() or the time is up.
bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs))
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The enabled states of Read, Write and Reset.
struct DeviceStates
{
    bool read = false;
    bool write = false;
    bool reset = false;
    bool operator==(const DeviceStates &) const = default;
};

void PrintTo(const DeviceStates &s, std::ostream *out)
{
    *out << "read " << s.read << ", write " << s.write << ", reset " << s.reset;
}

// Records messages, questions and password prompts in the order they come.
class OrderedPrompt : public CapturingPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        events << text;
        styles << style;
        return CapturingPrompt::Show(text, style);
    }
    std::optional<QString> AskPassword() override
    {
        events << kPasswordPrompt;
        return CapturingPrompt::AskPassword();
    }
    QStringList events;
    QList<unsigned> styles;
};

class DeviceCommandsTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
        frame = std::make_unique<CMainFrame>(
            nullptr, UniqueTestScope());
        frame->resize(1000, 700);
        frame->show();
        QObject::connect(&m_watch, &QTimer::timeout, [this] { WatchModal(); });
        m_watch.start(10);
        ASSERT_TRUE(WaitFor([this] { return frame->Action(Cmd::DeviceRead)->isEnabled(); }, 3 * kCableReportMs))
            << "the cable monitor never reported the simulator's cable";
    }
    void TearDown() override
    {
        m_watch.stop();
        if (frame) {
            for (CDocumentWindow *window : frame->Documents().Windows())
                window->Document().Profile().SetModifiedFlag(false);
            frame.reset();
        }
        CAppContext::Instance().Reset();
        SimulatedRadioTest::TearDown();
    }

    DeviceStates Device() const
    {
        return {frame->Action(Cmd::DeviceRead)->isEnabled(), frame->Action(Cmd::DeviceWrite)->isEnabled(),
                frame->Action(Cmd::DeviceReset)->isEnabled()};
    }

    // Triggers a Device command once the cable monitor has enabled it, as the
    // dealer would, and waits until the main window is done with it: nothing
    // transferring, no dialog open, the busy flags clear.
    bool RunCommand(int command)
    {
        QAction *action = frame->Action(command);
        if (!WaitFor([action] { return action->isEnabled(); }, 2 * kCableReportMs)) {
            ADD_FAILURE() << "command " << command << " never enabled";
            return false;
        }
        m_deadline.setRemainingTime(kOperationMs);
        action->trigger();
        statesAfterTrigger = Device();
        const bool ended = WaitFor(
            [this] {
                return !frame->Runner().IsRunning() && !QApplication::activeModalWidget()
                    && !frame->CableStatus().IsBusy();
            },
            kOperationMs);
        m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
        EXPECT_TRUE(ended) << "command " << command << " did not end";
        return ended;
    }

    bool DeviceCommandsBack()
    {
        return WaitFor([this] { return Device().read && Device().reset; }, 2 * kCableReportMs);
    }

    CDocumentWindow *OpenTemplate(const char *name)
    {
        CDocumentWindow *window = frame->Documents().NewDocumentFromTemplate(TemplatePath(name));
        EXPECT_TRUE(window) << name;
        return window;
    }

    // A radio channel's name, stored as the radio keeps it (7-bit characters,
    // the record's check byte made again).
    void NameRadioChannel(int slot, const QByteArray &name)
    {
        using namespace RadioMemoryMap;
        const quint32 at = kSettingsBlock + quint32(ChannelRecord::kFirst + ChannelRecord::kSize * slot);
        QByteArray record = sim.ReadMemory(at, ChannelRecord::kSize);
        for (int k = 0; k < ChannelRecord::kNameWidth; ++k) {
            const quint8 flag = quint8(record[ChannelRecord::kName + k]) & 0x80;
            record[ChannelRecord::kName + k] = char(flag | (k < name.size() ? quint8(name[k]) & 0x7F : 0));
        }
        record[ChannelRecord::kCheckByte] =
            char(ChannelCheckByte(std::span<const quint8, ChannelRecord::kSize>(
                reinterpret_cast<const quint8 *>(record.constData()), ChannelRecord::kSize)));
        sim.WriteMemory(at, record);
    }
    // The names of the radio's first `count` channel records.
    QStringList RadioChannelNames(int count) const
    {
        using namespace RadioMemoryMap;
        QStringList names;
        for (int slot = 0; slot < count; ++slot) {
            QByteArray name = sim.ReadMemory(
                kSettingsBlock + quint32(ChannelRecord::kFirst + ChannelRecord::kSize * slot + ChannelRecord::kName),
                ChannelRecord::kNameWidth);
            for (char &c : name)
                c = char(quint8(c) & 0x7F);
            names << QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0')));
        }
        return names;
    }

    static QStringList DocumentChannelNames(CDocumentWindow *window, int count)
    {
        QStringList names;
        for (int p = 0; p < count; ++p)
            names << window->Document().Profile().Channel(p).GetAttributeValue(QStringLiteral("name")).toString();
        return names;
    }
    static QString DocumentModel(CDocumentWindow *window)
    {
        return window->Document()
            .Profile()
            .Element(QStringLiteral("factory_setting"))
            .GetAttributeValue(QStringLiteral("model"))
            .toString();
    }
    // The labels of the channel nodes in the window's navigation tree.
    static QStringList TreeChannelLabels(CDocumentWindow *window)
    {
        QStringList labels;
        for (QTreeWidgetItemIterator it(window->Frame().Tree()); *it; ++it)
            if (ProfileNode((*it)->data(0, Qt::UserRole).toUInt() & 0xFFFF) == ProfileNode::Channel)
                labels << (*it)->text(0);
        return labels;
    }

    static QTreeWidgetItem *ChannelNode(CDocumentWindow *window, int position)
    {
        for (QTreeWidgetItemIterator it(window->Frame().Tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toUInt() == (quint32(position) << 16 | quint32(ProfileNode::Channel)))
                return *it;
        return nullptr;
    }
    static std::optional<FormKind> ShownForm(CDocumentWindow *window)
    {
        CFormView *form = window->Frame().Form();
        return form ? std::optional<FormKind>(form->Kind()) : std::nullopt;
    }

    // The radio's channel names after NameRadioChannels: two of the
    // simulator's sixteen renamed.
    void NameRadioChannels()
    {
        NameRadioChannel(0, "DEPOT");
        NameRadioChannel(1, "YARD 2");
        radioNames = RadioChannelNames(16);
        ASSERT_EQ(radioNames.mid(0, 3), (QStringList{"DEPOT", "YARD 2", "Chan 03"}));
    }

    ScopedConfig config;
    OrderedPrompt prompt;
    std::unique_ptr<CMainFrame> frame;
    QStringList radioNames;

    // What the dealer saw of the progress dialogs.
    int dialogsShown = 0;
    QStringList messagePaneWhileTransferring;
    bool deviceEnabledWhileTransferring = false;
    DeviceStates statesAfterTrigger;
    QStringList dialogTexts; // the progress dialog's line as it changed

private:
    // Runs from every event loop, the progress dialog's own included: notes
    // what the main window shows while the transfer runs and clicks OK once
    // it is enabled. A dialog still open at the deadline fails the test and
    // is closed, so that nothing hangs.
    void WatchModal()
    {
        auto *dialog = qobject_cast<CReadWriteDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (m_deadline.hasExpired()) {
            ADD_FAILURE() << "the progress dialog was still open at the deadline";
            dialog->done(QDialog::Rejected);
            return;
        }
        if (!dialog->property("counted").toBool()) {
            dialog->setProperty("counted", true);
            ++dialogsShown;
        }
        if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("transferText"));
            text && (dialogTexts.isEmpty() || dialogTexts.back() != text->text()))
            dialogTexts << text->text();
        if (frame->Runner().IsRunning()) {
            if (!messagePaneWhileTransferring.contains(frame->MessageText()))
                messagePaneWhileTransferring << frame->MessageText();
            const DeviceStates states = Device();
            deviceEnabledWhileTransferring |= states.read || states.write || states.reset;
        }
        QDialogButtonBox *box = dialog->findChild<QDialogButtonBox *>();
        QPushButton *ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
        if (ok && ok->isEnabled())
            QTest::mouseClick(ok, Qt::LeftButton);
    }

    QTimer m_watch;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
};

} // namespace

// ---------------------------------------------------------------------------
// The commands' enabled states

TEST_F(DeviceCommandsTest, TheCommandsFollowTheCableAndWriteWantsAProfileWindow)
{
    // The set-up saw the cable; now it is pulled and plugged in again.
    sim.Stop();
    ASSERT_TRUE(WaitFor([this] { return !Device().read; }, 2 * kCableReportMs));
    EXPECT_EQ(Device(), (DeviceStates{false, false, false}));
    EXPECT_EQ(frame->CableStatusText(), QStringLiteral("USB Cable Not Connected"));
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    EXPECT_FALSE(Device().write) << "a profile window without the cable";
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(frame->Documents().Windows().isEmpty());

    QString error;
    ASSERT_TRUE(sim.Start(Folder(), QString::fromLatin1(CRadioSimulator::kDefaultDescription), &error))
        << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([this] { return Device().read; }, 3 * kCableReportMs));
    EXPECT_LE(clock.elapsed(), kCableReportMs);
    EXPECT_EQ(frame->CableStatusText(), QStringLiteral("USB Cable Connected"));
    EXPECT_EQ(Device(), (DeviceStates{true, false, true})) << "Write wants a profile window";

    window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    EXPECT_EQ(Device(), (DeviceStates{true, true, true}));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Device(), (DeviceStates{true, false, true}));
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------------------
// Read

TEST_F(DeviceCommandsTest, AReadWithNoWindowOpensTheRadiosProfileMarkedModified)
{
    NameRadioChannels();
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));

    EXPECT_EQ(statesAfterTrigger, (DeviceStates{false, false, false})) << "disabled as soon as the read starts";
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(deviceEnabledWhileTransferring);
    EXPECT_EQ(messagePaneWhileTransferring, QStringList{QStringLiteral("Transferring...")});
    EXPECT_EQ(frame->MessageText(), QString()) << "the status bar is cleared after the transfer";
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();

    const QList<CDocumentWindow *> windows = frame->Documents().Windows();
    ASSERT_EQ(windows.size(), 1);
    CDocumentWindow *window = windows.front();
    EXPECT_EQ(frame->Documents().ActiveWindow(), window);
    EXPECT_EQ(DocumentModel(window), QStringLiteral("ZUD51610"));
    EXPECT_EQ(DocumentChannelNames(window, 16), radioNames);
    EXPECT_EQ(TreeChannelLabels(window), radioNames);
    EXPECT_TRUE(window->Document().Profile().IsModified());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->Document().PathName().isEmpty());

    EXPECT_TRUE(DeviceCommandsBack());
    EXPECT_EQ(Device(), (DeviceStates{true, true, true}));
}

// With a profile window open the dealer is asked whether the radio's profile
// becomes a new window (Yes), replaces the open one (No) or is dropped.
struct AfterReadCase
{
    const char *name;
    int answer;
    int windows;
    bool replaced; // the open window holds the radio's profile afterwards
};

void PrintTo(const AfterReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class NewOrOverwriteTest : public DeviceCommandsTest, public ::testing::WithParamInterface<AfterReadCase>
{
};

TEST_P(NewOrOverwriteTest, TheAnswerDecidesWhereTheRadiosProfileGoes)
{
    const AfterReadCase c = GetParam();
    NameRadioChannels();
    // A four-channel rotary profile against the sixteen-channel display
    // radio: a replaced profile needs a tree built anew.
    QPointer<CDocumentWindow> open = OpenTemplate(kRotaryTemplate);
    ASSERT_TRUE(open);
    const QStringList openNames = TreeChannelLabels(open);
    ASSERT_EQ(openNames.size(), 4);
    // The dealer was looking at the third channel.
    CTarnCPSTreeView *tree = open->Frame().Tree();
    tree->setCurrentItem(ChannelNode(open, 2));
    ASSERT_EQ(ShownForm(open), FormKind::Channel);
    const QString openText = open->Document().Profile().Model().ProfileText();

    prompt.answer = c.answer;
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));

    EXPECT_EQ(prompt.events, QStringList{LoadString(Msg::NewOrOverwrite)});
    ASSERT_TRUE(open) << "the open window stays";
    ASSERT_EQ(frame->Documents().Windows().size(), c.windows);
    if (c.replaced) {
        EXPECT_EQ(DocumentModel(open), QStringLiteral("ZUD51610"));
        EXPECT_EQ(DocumentChannelNames(open, 16), radioNames);
        EXPECT_EQ(TreeChannelLabels(open), radioNames);
        EXPECT_TRUE(open->Document().Profile().IsModified());
        EXPECT_TRUE(open->isWindowModified());
        EXPECT_EQ(ShownForm(open), FormKind::RadioInfo);
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    } else {
        EXPECT_EQ(open->Document().Profile().Model().ProfileText(), openText);
        EXPECT_EQ(TreeChannelLabels(open), openNames);
        EXPECT_FALSE(open->Document().Profile().IsModified());
        EXPECT_EQ(ShownForm(open), FormKind::Channel);
        EXPECT_EQ(tree->currentItem(), ChannelNode(open, 2));
    }
    if (c.windows == 2) {
        CDocumentWindow *made = frame->Documents().ActiveWindow();
        ASSERT_NE(made, open.data());
        EXPECT_EQ(DocumentModel(made), QStringLiteral("ZUD51610"));
        EXPECT_EQ(TreeChannelLabels(made), radioNames);
        EXPECT_TRUE(made->Document().Profile().IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NewOrOverwriteTest,
                         ::testing::Values(AfterReadCase{"Yes_NewWindow", IDYES, 2, false},
                                           AfterReadCase{"No_Overwrite", IDNO, 1, true},
                                           AfterReadCase{"Cancel_Nothing", IDCANCEL, 1, false}),
                         [](const ::testing::TestParamInfo<AfterReadCase> &info) { return info.param.name; });

// A radio whose channel frequency lies outside its own limits: its profile
// is warned about once when its window shows it, whether in a new window or
// in place of the open profile.
TEST_F(DeviceCommandsTest, ARadioProfileOutsideItsLimitsIsWarnedAboutOnce)
{
    // The first channel uses 462.5625 MHz.
    QByteArray limits;
    for (const quint32 hz : {462600000u, 470000000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            limits.append(char(hz >> shift & 0xFF));
    sim.WriteMemory(SimRadioMap::kStartEndFrequency, limits);
    const QString outOfRange = LoadString(Msg::FrequencyOutOfRange);
    const QString question = LoadString(Msg::NewOrOverwrite);
    struct Case
    {
        const char *name;
        bool windowOpen;
        int answer;
        QStringList events;
    };
    const Case cases[] = {
        {"no window open", false, IDOK, {outOfRange}},
        {"the open profile overwritten", true, IDNO, {question, outOfRange}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windowOpen) {
            ASSERT_TRUE(OpenTemplate(kRotaryTemplate));
        }
        prompt.events.clear();
        prompt.styles.clear();
        prompt.answer = c.answer;
        ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
        EXPECT_EQ(prompt.events, c.events);
        ASSERT_EQ(frame->Documents().Windows().size(), 1);
        EXPECT_EQ(DocumentModel(frame->Documents().Windows().front()), QStringLiteral("ZUD51610"));

        for (CDocumentWindow *window : frame->Documents().Windows()) {
            window->Document().Profile().SetModifiedFlag(false);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(frame->Documents().Windows().isEmpty());
    }
}

// ---------------------------------------------------------------------------
// The radio's password

TEST_F(DeviceCommandsTest, TheRightPasswordLetsTheReadGoOnAndIsNotAskedAgain)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetPassword("2468"); });
    prompt.passwords = {QStringLiteral("2468")};
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    EXPECT_EQ(prompt.events, QStringList{kPasswordPrompt});
    EXPECT_EQ(frame->Documents().Windows().size(), 1);

    // The same radio again: no prompt, only the question about the open window.
    prompt.events.clear();
    prompt.answer = IDYES;
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    EXPECT_EQ(prompt.events, QStringList{LoadString(Msg::NewOrOverwrite)});
    EXPECT_EQ(frame->Documents().Windows().size(), 2);
}

TEST_F(DeviceCommandsTest, AWrongPasswordIsToldAndAskedAgainAndCancelReadsNothing)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetPassword("2468"); });
    const QString wrong = LoadString(Msg::WrongPassword);
    ASSERT_EQ(wrong, QStringLiteral("The password is not correct. Please check it!"));
    struct Case
    {
        const char *name;
        std::deque<std::optional<QString>> entries;
        QStringList events;
    };
    const Case cases[] = {
        {"a wrong entry, then Cancel", {QStringLiteral("1357"), std::nullopt},
         {kPasswordPrompt, wrong, kPasswordPrompt}},
        {"Cancel at once", {std::nullopt}, {kPasswordPrompt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.events.clear();
        prompt.passwords = c.entries;
        sim.ClearLog();
        ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
        EXPECT_EQ(prompt.events, c.events);
        EXPECT_TRUE(prompt.passwords.empty());
        EXPECT_EQ(dialogsShown, 0);
        EXPECT_TRUE(Served(SimRequestKind::SessionStart).isEmpty()) << "nothing is transferred";
        EXPECT_TRUE(frame->Documents().Windows().isEmpty());
        EXPECT_TRUE(DeviceCommandsBack());
    }
}

// ---------------------------------------------------------------------------
// Write

TEST_F(DeviceCommandsTest, AWriteSendsTheOpenProfileIntoTheRadio)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Document().Profile().RenameChannel(0, QStringLiteral("DEPOT")).status, EditStatus::Stored);
    const QStringList profileNames = DocumentChannelNames(window, 16);
    ASSERT_EQ(profileNames.mid(0, 2), (QStringList{"DEPOT", "CH02"}));
    ASSERT_NE(RadioChannelNames(16), profileNames);

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_EQ(statesAfterTrigger, (DeviceStates{false, false, false}));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(deviceEnabledWhileTransferring);
    EXPECT_EQ(messagePaneWhileTransferring, QStringList{QStringLiteral("Transferring...")});
    EXPECT_EQ(frame->MessageText(), QString());
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(RadioChannelNames(16), profileNames);
    // The template's 32 frequencies, where the radio had 16.
    EXPECT_EQ(quint8(sim.ReadMemory(SimRadioMap::kFrequencyCount, 1).at(0)), 32);
    EXPECT_EQ(Served(SimRequestKind::Reset).size(), 1) << "the radio restarts after the write";
    EXPECT_EQ(frame->Documents().Windows(), QList<CDocumentWindow *>{window});
    EXPECT_TRUE(DeviceCommandsBack());
}

// Compare With Radio reads the radio as Read does and lists what differs
// from the open profile; nothing is opened or changed.
TEST_F(DeviceCommandsTest, CompareWithRadioListsWhatTheOpenProfileChangedSinceTheWrite)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    sim.WriteMemory(SimRadioMap::kSynthBase, QByteArray::fromHex("0168")); // the template's band
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    CProfileDocument &profile = window->Document().Profile();
    ASSERT_EQ(profile.RenameChannel(0, QStringLiteral("DEPOT")).status, EditStatus::Stored);
    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    ASSERT_TRUE(DeviceCommandsBack());
    ASSERT_EQ(profile.RenameChannel(0, QStringLiteral("OFFICE")).status, EditStatus::Stored);
    const QString before = profile.Model().ProfileText();
    dialogsShown = 0;

    ASSERT_TRUE(RunCommand(Cmd::FileCompareRadio));
    EXPECT_EQ(dialogsShown, 1) << "the read's progress dialog";
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    CCompareWindow *compare = frame->CompareWindow();
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->windowTitle(), FormatText(LoadString(Msg::CompareTitle),
                                                 {window->Document().Title(), LoadString(Msg::CompareRadioName)}));
    // The radio keeps less than a profile holds (its serial number, no
    // power per channel, ...): of the names, only the one changed since the
    // write differs.
    QTreeWidget *list = compare->List();
    QStringList shown;
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        for (int l = 0; l < list->topLevelItem(g)->childCount(); ++l)
            shown << list->topLevelItem(g)->child(l)->toolTip(0);
    EXPECT_EQ(shown.filter(QStringLiteral(" Name: ")), QStringList{QStringLiteral("OFFICE (1) Name: OFFICE → DEPOT")})
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown.filter(QStringLiteral("Receive Frequency")), QStringList()) << "the band is the template's";
    EXPECT_EQ(frame->Documents().Windows(), QList<CDocumentWindow *>{window}) << "no profile opened";
    EXPECT_EQ(profile.Model().ProfileText(), before);
    compare->close();
    EXPECT_TRUE(DeviceCommandsBack());
}

// A channel plan made in the profile comes back whole from the radio: new
// frequencies with their classes, and channels using them with their codes,
// scrambling, repeater operation and scan options.
TEST_F(DeviceCommandsTest, AChannelPlanWrittenToTheRadioIsReadBackWhole)
{
    // A radio of the template's model and band: its synthesiser base is the
    // template's, which the radio's frequency records count from.
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    sim.WriteMemory(SimRadioMap::kSynthBase, QByteArray::fromHex("0168")); // 360
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    CProfileDocument &plan = window->Document().Profile();
    prompt.answer = IDYES; // CH01 uses the first frequency
    ASSERT_EQ(plan.EditFrequency(0, 451000000, 3, 2, 3).status, EditStatus::Stored);
    ASSERT_EQ(plan.AddFrequency(452500000, 0, 1, 2).status, EditStatus::Stored);
    ASSERT_EQ(plan.AddFrequency(457500000, 2, 0, 2).status, EditStatus::Stored);
    const CDataItem rpt1 = plan.Channel(12);
    for (const auto &[attribute, value] : {std::pair{"rx_freq_ndx", 20}, {"tx_freq_ndx", 21}, {"rx_code", 44},
                                           {"tx_code", 130}, {"scramble_code", 2}, {"autoScan", 1},
                                           {"talkaround_scan", 1}})
        ASSERT_TRUE(plan.WriteAttribute(rpt1, QLatin1String(attribute), value).Succeeded()) << attribute;
    ASSERT_EQ(plan.RenameChannel(12, QStringLiteral("SITE A")).status, EditStatus::Stored);
    ASSERT_EQ(plan.SetChannelDisabled(9, true).status, EditStatus::Stored);
    prompt.events.clear();
    // Every attribute of the plan's frequencies and of the channels in use.
    // (The radio keeps as many frequency records as the model allows; those
    // after the plan's are read back as whatever they hold.)
    const int frequencies = plan.Element(QStringLiteral("frequencies")).GetChildCount();
    auto planOf = [frequencies](CProfileDocument &document) {
        QStringList lines;
        for (const char *element : {"frequencies", "channels"}) {
            const CDataItem parent = document.Element(QLatin1String(element));
            const int count = QLatin1String(element) == QLatin1String("channels")
                                  ? document.Element(QStringLiteral("setting"))
                                        .GetAttributeValue(QStringLiteral("numberChannels")).toInt()
                                  : frequencies;
            for (int i = 0; i < count; ++i) {
                CDataItem child;
                parent.GetChildByIndex(i, child);
                QString line = QString::fromLatin1(element) + QString::number(i);
                for (xmlAttr *a = child.Node()->properties; a; a = a->next)
                    line += QLatin1Char(' ') + QString::fromUtf8(reinterpret_cast<const char *>(a->name)) + '='
                            + Xml::Attribute(child.Node(), reinterpret_cast<const char *>(a->name));
                lines << line;
            }
        }
        return lines;
    };
    const QStringList written = planOf(plan);

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    prompt.answer = IDYES; // the radio's profile in a window of its own
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    EXPECT_EQ(prompt.events, QStringList{LoadString(Msg::NewOrOverwrite)});
    CDocumentWindow *read = frame->Documents().ActiveWindow();
    ASSERT_NE(read, window);
    EXPECT_EQ(planOf(read->Document().Profile()), written);
}

// The radio-wide settings of the General Settings form come back from the
// radio as they were written, the codeplug password among them.
TEST_F(DeviceCommandsTest, TheGeneralSettingsAndButtonsWrittenToTheRadioAreReadBack)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    sim.WriteMemory(SimRadioMap::kSynthBase, QByteArray::fromHex("0168")); // 360
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);
    CProfileDocument &profile = window->Document().Profile();
    const CDataItem setting = profile.Element(QStringLiteral("setting"));
    const std::pair<const char *, QVariant> edits[] = {
        {"password", QStringLiteral("1357")}, {"powerupString", QStringLiteral("HELLO")},
        {"disableLED", 1},        {"disableRestoreFactoryDefault", 1},
        {"disableBatterySave", 1}, {"backlight_enabled", 1},
        {"backlight_timeout", 10}, {"timeoutTimer", 180},
        {"reverseBurst", 1},      {"batteryType", 0},
        // The buttons: a function may be on one button only, so the one
        // that keeps it goes first.
        {"lower_right_but", 0},   {"upper_right_but", 11},
        {"lower_left_but", 9},
    };
    for (const auto &[attribute, value] : edits)
        ASSERT_TRUE(profile.WriteAttribute(setting, QLatin1String(attribute), value).Succeeded()) << attribute;
    ASSERT_TRUE(profile.WriteAttribute(profile.Element(QStringLiteral("limit")),
                                       QStringLiteral("programming_mode_enabled"), 1)
                    .Succeeded());
    // Preset 2 selects CH06.
    CDataItem presetTwo;
    for (int i = 0, seen = 0; i < setting.GetChildCount(); ++i) {
        CDataItem child;
        setting.GetChildByIndex(i, child);
        if (child.Name() == QLatin1String("preset") && seen++ == 1)
            presetTwo = child;
    }
    ASSERT_FALSE(presetTwo.IsEmpty());
    ASSERT_TRUE(profile.WriteAttribute(presetTwo, QStringLiteral("channel"), 5).Succeeded());
    auto settingsOf = [&edits](CProfileDocument &document) {
        QStringList values;
        const CDataItem setting = document.Element(QStringLiteral("setting"));
        for (int i = 0; i < setting.GetChildCount(); ++i) {
            CDataItem child;
            setting.GetChildByIndex(i, child);
            if (child.Name() == QLatin1String("preset"))
                values << QStringLiteral("preset=") + Xml::Attribute(child.Node(), "channel");
        }
        for (const auto &[attribute, value] : edits)
            values << QLatin1String(attribute) + QLatin1Char('=')
                          + Xml::Attribute(document.Element(QStringLiteral("setting")).Node(), attribute);
        values << QStringLiteral("programming_mode_enabled=")
                      + Xml::Attribute(document.Element(QStringLiteral("limit")).Node(), "programming_mode_enabled");
        return values;
    };
    const QStringList written = settingsOf(profile);
    prompt.events.clear();

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    prompt.answer = IDYES; // the radio's profile in a window of its own
    prompt.passwords = {QStringLiteral("1357")};
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    CDocumentWindow *read = frame->Documents().ActiveWindow();
    ASSERT_NE(read, window) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(settingsOf(read->Document().Profile()), written);
}

TEST_F(DeviceCommandsTest, AChannelFrequencyOutOfRangeRefusesTheWriteBeforeAnythingIsSent)
{
    // The first two channels use 461.025 and 461.050 MHz.
    QString text;
    ASSERT_TRUE(LoadTextFile(TemplatePath(kDisplayTemplate), text));
    QTemporaryDir dir;
    const QString path = WriteFile(dir.filePath(QStringLiteral("narrowed_limits.ra9")),
                                   WithAttribute(text, QStringLiteral("start_freq"), QStringLiteral("461060000")).toUtf8());
    CDocumentWindow *window = frame->Documents().OpenDocumentFile(path);
    ASSERT_TRUE(window);
    prompt.events.clear(); // the tree tells of it when it is built

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_EQ(prompt.events, QStringList{LoadString(Msg::FrequencyOutOfRange)});
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(Device(), (DeviceStates{true, true, true})) << "nothing started";
    // Give a wrongly started identify step the time to reach the radio.
    EXPECT_FALSE(sim.WaitForRequests(1, 500));
    EXPECT_EQ(sim.RequestCount(), 0);
}

// ---------------------------------------------------------------------------
// Reset

TEST_F(DeviceCommandsTest, AResetRestartsTheRadioAndTheCommandsComeBack)
{
    ASSERT_TRUE(RunCommand(Cmd::DeviceReset));
    EXPECT_EQ(statesAfterTrigger, (DeviceStates{false, false, false}));
    EXPECT_EQ(Served(SimRequestKind::Reset).size(), 1);
    EXPECT_EQ(sim.RequestCount(), 1) << "a reset only resets";
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(DeviceCommandsBack());
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(DeviceCommandsTest, AFailedReadIsToldOnceAndOpensNoWindow)
{
    const QString communicationError = QStringLiteral("Error: Communication Error.");
    // After `answered` more requests the cable goes silent. The identify step
    // asks the radio seven things; the read starts with the session start,
    // the status and the header.
    auto silentAfter = [this](int answered) {
        return [this, answered] {
            SimFaults faults;
            faults.silentAfter = sim.RequestCount() + answered;
            sim.SetFaults(faults);
        };
    };
    struct Case
    {
        const char *name;
        std::function<void()> inject;
        QString message;
        bool transferStarted;
    };
    const Case cases[] = {
        {"the cable goes silent in the identify step", silentAfter(2), communicationError, false},
        {"the cable goes silent in the transfer", silentAfter(7 + 3), communicationError, true},
        {"the radio warns", [this] { sim.WithRadio([](CSimRadio &radio) { radio.SetStatus(8); }); },
         QStringLiteral("Warning: Radio's memory is corrupted. Please perform factory reset to correct the error."),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.events.clear();
        dialogsShown = 0;
        sim.ClearLog();
        c.inject();

        ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
        EXPECT_EQ(prompt.events, QStringList{c.message});
        EXPECT_EQ(!Served(SimRequestKind::SessionStart).isEmpty(), c.transferStarted);
        EXPECT_EQ(dialogsShown, c.transferStarted ? 1 : 0);
        EXPECT_TRUE(frame->Documents().Windows().isEmpty());
        EXPECT_EQ(frame->MessageText(), QString());

        sim.SetFaults({});
        sim.WithRadio([](CSimRadio &radio) { radio.SetStatus(0); });
        EXPECT_TRUE(DeviceCommandsBack());
    }
}

// ---------------------------------------------------------------------------
// The safety net: backups, verify after write, the diagnostic log

namespace {

const QString kBackingUp = QStringLiteral("Backing up the radio before the write...");
const QString kVerifying = QStringLiteral("Verifying the write...");

// The text line of each progress dialog as it is shown.
class ShownText : public QObject
{
public:
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<CReadWriteDialog *>(watched))
                if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("transferText")))
                    texts << text->text();
        return false;
    }
};

} // namespace

TEST_F(DeviceCommandsTest, AWriteIsBackedUpFirstAndVerifiedAfterwardsPhaseByPhase)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    NameRadioChannels();
    CDocumentWindow *window = OpenTemplate(kDisplayTemplate);
    ASSERT_TRUE(window);

    // What the progress dialog says through each phase, read as the next
    // phase or the end is signalled: these connections are made before the
    // dialog's own, so they run before the dialog moves on. (Read later, a
    // phase could already be over.)
    QStringList phaseTexts;
    const auto readDialog = [&phaseTexts] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("transferText"));
                text && (phaseTexts.isEmpty() || phaseTexts.back() != text->text()))
                phaseTexts << text->text();
    };
    QObject::connect(&frame->Runner(), &CTransferRunner::PhaseStarted, frame.get(), readDialog, Qt::DirectConnection);
    QObject::connect(&frame->Runner(), &CTransferRunner::Finished, frame.get(), readDialog, Qt::DirectConnection);
    // What it says as it appears (a backup over the virtual cable can be
    // over before the watch looks again).
    ShownText shown;
    qApp->installEventFilter(&shown);

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(phaseTexts, (QStringList{kBackingUp, LoadString(Msg::ProgressWriting), kVerifying}));
    EXPECT_EQ(shown.texts, QStringList{kBackingUp}) << "the dialog opens on what comes first";
    EXPECT_EQ(dialogTexts.back(), LoadString(Msg::WriteSucceeded));

    // The backup holds the radio as it was before the write.
    const QList<RadioBackup> backups = frame->Runner().Backups().List();
    ASSERT_EQ(backups.size(), 1);
    CProfileDocument backup(prompt);
    ASSERT_TRUE(backup.Open(backups.front().profilePath));
    EXPECT_EQ(backup.Channel(0).GetAttributeValue(QStringLiteral("name")).toString(), radioNames[0]);
    EXPECT_EQ(RadioChannelNames(2), DocumentChannelNames(window, 2));
}

// A radio that spoils what it stores fails the write's verify: the dealer is
// told which record differs, that the radio may hold a mix of settings, and
// which backup puts it back. With both switches off the same write goes
// through unchecked and keeps no backup; the switches are remembered.
TEST_F(DeviceCommandsTest, AWriteThatDoesNotVerifyNamesTheRecordAndTheBackup)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    ASSERT_TRUE(OpenTemplate(kDisplayTemplate));
    SimFaults faults;
    faults.flipWrites = CSimTrigger::All();
    sim.SetFaults(faults);

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    const QList<RadioBackup> backups = frame->Runner().Backups().List();
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(prompt.events.size(), 1) << prompt.events.join(QLatin1Char('|')).toStdString();
    const QString told = prompt.events.front();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Verify failed: settings record at radio address 0x1"))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QStringLiteral("may now hold a mix of old and new settings")));
    EXPECT_TRUE(told.contains(backups.front().profilePath));
    EXPECT_TRUE(DeviceCommandsBack());

    prompt.events.clear();
    dialogTexts.clear();
    frame->Action(Cmd::DeviceBackupBeforeWrite)->trigger();
    frame->Action(Cmd::DeviceVerifyAfterWrite)->trigger();
    EXPECT_EQ(config.ReadUser(QStringLiteral("Transfer/BackupBeforeWrite")).toInt(), 0);
    EXPECT_EQ(config.ReadUser(QStringLiteral("Transfer/VerifyAfterWrite")).toInt(), 0);
    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialogTexts.contains(kBackingUp));
    EXPECT_FALSE(dialogTexts.contains(kVerifying));
    EXPECT_EQ(frame->Runner().Backups().List().size(), 1) << "no second backup";
}

// Every read is kept; Device > Backups lists the radio's backups with the
// radio on the cable chosen, and writes one back through the normal write.
TEST_F(DeviceCommandsTest, ABackupOfAReadIsListedAndWrittenBackThroughTheBackupsDialog)
{
    NameRadioChannels();
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    ASSERT_EQ(frame->Documents().Windows().size(), 1);
    const QList<RadioBackup> backups = frame->Runner().Backups().List();
    ASSERT_EQ(backups.size(), 1) << "the read is kept";
    ASSERT_TRUE(DeviceCommandsBack());

    NameRadioChannel(0, "CHANGED");
    bool shown = false;
    WhenModal<CBackupsDialog>(
        [&](CBackupsDialog *dialog) {
            EXPECT_EQ(dialog->RadioFilter()->currentData().toString(), backups.front().serial);
            ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
            EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), backups.front().serial);
            EXPECT_EQ(dialog->List()->topLevelItem(0)->text(1), backups.front().model);
            auto *write = dialog->findChild<QPushButton *>(QStringLiteral("writeBackup"));
            ASSERT_TRUE(write->isEnabled());
            QTest::mouseClick(write, Qt::LeftButton);
        },
        &shown);
    frame->Action(Cmd::DeviceBackups)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame->Documents().Windows().size(), 2) << "the backup opens as a profile window of its own";
    ASSERT_TRUE(WaitFor([this] { return !frame->Runner().IsRunning() && !QApplication::activeModalWidget()
                                            && !frame->CableStatus().IsBusy(); },
                        kOperationMs));
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(RadioChannelNames(3), radioNames.mid(0, 3)) << "the radio is as the backup holds it";
}

// A write whose backup cannot be kept (the backups folder cannot be made)
// writes nothing and ends with its failure: the dialog closes and the
// commands come back, rather than waiting for ever.
TEST_F(DeviceCommandsTest, AWriteWhoseBackupCannotBeKeptEndsWithoutWriting)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
    ASSERT_TRUE(OpenTemplate(kDisplayTemplate));
    // Where the backups folder would be made lies a file.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tarncps");
    ASSERT_TRUE(QDir().mkpath(data));
    QFile blocker(data + QStringLiteral("/backups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CSimMemory before = sim.Memory();

    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_EQ(dialogTexts.back(), LoadString(Msg::WriteFailed));
    ASSERT_EQ(prompt.events.size(), 1) << prompt.events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompt.events.front().contains(QStringLiteral("could not be kept as a backup")))
        << prompt.events.front().toStdString();
    EXPECT_TRUE(prompt.events.front().contains(QStringLiteral("nothing was written to the radio")))
        << prompt.events.front().toStdString();
    for (const SimLogEntry &entry : sim.Log())
        EXPECT_TRUE(entry.kind != SimRequestKind::WriteMemory && entry.kind != SimRequestKind::WriteFrequencyRecord);
    EXPECT_TRUE(sim.Memory() == before);
    EXPECT_TRUE(DeviceCommandsBack());
}

// A radio takes a profile of its own band only: the display template for UHF
// written into a VHF radio is refused before anything is sent.
TEST_F(DeviceCommandsTest, AProfileOfTheOtherBandIsRefusedBeforeAnythingIsSent)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZVD41610"); });
    ASSERT_TRUE(OpenTemplate(kDisplayTemplate));
    const CSimMemory before = sim.Memory();
    ASSERT_TRUE(RunCommand(Cmd::DeviceWrite));
    EXPECT_EQ(prompt.events, QStringList{QStringLiteral("Invalid frequency: This frequency is not supported by this radio.")});
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(Served(SimRequestKind::SessionStart).isEmpty());
    EXPECT_TRUE(sim.Memory() == before);
    EXPECT_TRUE(DeviceCommandsBack());
}

// Device > Backups identifies the radio on the cable and chooses it, backups
// or not. Writing another radio's backup asks first, naming both serial
// numbers, with No the default; every check of a write still applies.
TEST_F(DeviceCommandsTest, ABackupOfAnotherRadioIsWrittenOnlyAfterAYesAndThroughEveryCheck)
{
    NameRadioChannels();
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead)); // radio 123ABC4567 is kept
    const QList<RadioBackup> backups = frame->Runner().Backups().List();
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(backups.front().serial, QStringLiteral("123ABC4567"));
    for (CDocumentWindow *window : frame->Documents().Windows()) {
        window->Document().Profile().SetModifiedFlag(false);
        window->close();
    }
    ASSERT_TRUE(DeviceCommandsBack());

    // Another radio of the same model and band on the cable.
    sim.WriteMemory(SimRadioMap::kHeader, QByteArray("987XYZ6543"));
    NameRadioChannel(0, "OTHER");
    const QString question = QStringLiteral(
        "This backup was taken from the radio with serial number 123ABC4567, but the radio on the cable has serial "
        "number 987XYZ6543.\n\nWrite the other radio's settings into radio 987XYZ6543?");
    const struct
    {
        const char *what;
        QByteArray model; // of the radio on the cable
        int answer;
        QStringList told; // after the question
        bool written;
    } cases[] = {
        {"answered No", "ZUD51610", IDNO, {}, false},
        {"answered Yes, another band", "ZVD41610", IDYES,
         {QStringLiteral("Invalid frequency: This frequency is not supported by this radio.")}, false},
        {"answered Yes", "ZUD51610", IDYES, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithRadio([&](CSimRadio &radio) { radio.SetModel(c.model); });
        prompt.events.clear();
        prompt.answer = c.answer;
        sim.ClearLog();
        bool shown = false;
        WhenModal<CBackupsDialog>(
            [&](CBackupsDialog *dialog) {
                EXPECT_EQ(dialog->RadioFilter()->currentData().toString(), QStringLiteral("987XYZ6543"))
                    << "the radio on the cable is chosen";
                EXPECT_EQ(dialog->List()->topLevelItemCount(), 0) << "it has no backups";
                dialog->RadioFilter()->setCurrentIndex(dialog->RadioFilter()->findData(QStringLiteral("123ABC4567")));
                ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
                dialog->List()->setCurrentItem(dialog->List()->topLevelItem(0));
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("writeBackup")), Qt::LeftButton);
            },
            &shown);
        frame->Action(Cmd::DeviceBackups)->trigger();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(WaitFor([this] { return !frame->Runner().IsRunning() && !QApplication::activeModalWidget()
                                                && !frame->CableStatus().IsBusy(); },
                            kOperationMs));
        ASSERT_FALSE(prompt.events.isEmpty());
        EXPECT_EQ(prompt.events.front(), question);
        EXPECT_EQ(prompt.events.mid(1), c.told);
        EXPECT_EQ(prompt.styles.front() & MB_DEFBUTTON2, unsigned(MB_DEFBUTTON2)) << "No is the default";
        EXPECT_EQ(RadioChannelNames(1).front(), c.written ? radioNames.front() : QStringLiteral("OTHER"));
        for (CDocumentWindow *window : frame->Documents().Windows()) {
            window->Document().Profile().SetModifiedFlag(false);
            window->close();
        }
        ASSERT_TRUE(DeviceCommandsBack());
    }
    prompt.answer = IDOK;
}

TEST_F(DeviceCommandsTest, TheDiagnosticLogHoldsTheLastTransfersFrames)
{
    ASSERT_TRUE(RunCommand(Cmd::DeviceRead));
    const QStringList traces = frame->Runner().Traces().List();
    ASSERT_FALSE(traces.isEmpty());
    QFile last(traces.back());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const QByteArray frames = last.readAll();
    ASSERT_FALSE(frames.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    CMainFrame::SetDiagnosticLogDialog([&path](const QString &) { return path; });
    frame->Action(Cmd::HelpDiagnosticLog)->trigger();
    CMainFrame::SetDiagnosticLogDialog({});
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("tarncps " TARN_VERSION));
    EXPECT_TRUE(text.contains("(programming cable)")) << "the simulator's cable is listed";
    EXPECT_TRUE(text.contains(frames)) << "the last transfer's frames";
    EXPECT_TRUE(prompt.events.isEmpty()) << prompt.events.join(QLatin1Char('|')).toStdString();
}
