// The shop's bench in the desktop program, against the radio simulator:
// Device > Program Many Radios... writing a line of radios (one failing in
// the middle) with the window telling what to do next, Stop and Close
// waiting for the radio being written, and Device > Radio Register...
// listing, filtering, opening a record's backup and exporting CSV.

#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/FleetDialog.h"
#include "app/MainFrame.h"
#include "app/RegisterDialog.h"
#include "app/TarnCPSDoc.h"
#include "radio/RadioRegister.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/SimulatedRadio.h"
#include "support/TestEnvironment.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const char kDisplayTemplate[] = "ZR4480 UHF 16CH Display (ZUD51610)";
constexpr int kCableReportMs = 2500;
constexpr int kPollMs = 100;

QString TemplatePath(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// Calls `done` before it looks at the clock, so a condition that is already true returns true even
// with a zero timeout. Otherwise it processes events for up to 20 ms, sleeps 5 ms and tries again,
// and returns false once the timeout has passed.
bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs))
            return false;
        // Processing events here lets the dialogs, timers and signals of the program under test
        // move on while this loop waits.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Gives the texts of one column over the top-level rows, in display order, and an empty list for
// an empty tree.
QStringList Column(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

QString Serial(int number)
{
    // Serials are "300ABC" followed by the number padded with zeros to four digits: Serial(1) is
    // "300ABC0001" and Serial(20) is "300ABC0020".
    return QStringLiteral("300ABC%1").arg(number, 4, 10, QLatin1Char('0'));
}

// Each test gets a main frame shown against the simulator, with the staged installation loaded and
// English as the language.
class BenchWindowsTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        // Stops here when the base fixture skipped or failed the test, so nothing below runs
        // without a simulator.
        if (IsSkipped() || HasFatalFailure())
            return;
        config.InstallMachineLevel(StagedInstallation());
        // The context is reset here and again in TearDown, so each test loads its installation
        // into an empty context.
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
        // The simulated radio reports the model code that appears in the template's name.
        sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD51610"); });
        frame = std::make_unique<CMainFrame>(nullptr, UniqueTestScope());
        frame->resize(1000, 700);
        frame->show();
        // Read becoming enabled is taken as the sign that the cable monitor has seen the
        // simulator's cable. Setup fails after three report periods, which is 7500 ms.
        ASSERT_TRUE(WaitFor([this] { return frame->Action(Cmd::DeviceRead)->isEnabled(); }, 3 * kCableReportMs))
            << "the cable monitor never reported the simulator's cable";
    }
    void TearDown() override
    {
        // Puts back an empty export chooser in case a register test installed its own, so the next
        // test does not inherit it.
        CRegisterDialog::SetExportDialog({});
        if (frame) {
            // Marks every open profile unmodified before the frame is destroyed, so closing the
            // windows does not stop on unsaved changes.
            for (CDocumentWindow *window : frame->Documents().Windows())
                window->Document().Profile().SetModifiedFlag(false);
            frame.reset();
        }
        CAppContext::Instance().Reset();
        SimulatedRadioTest::TearDown();
    }

    // A line of radios, the numbers in `failing` refusing every write.
    void PlayLine(int radios, const QList<int> &failing, int gapMs = 0)
    {
        // Radios are numbered from 1, and their serials are stored as Latin-1 bytes. A failing
        // number is also one of the line's serials, so that radio still arrives on the cable and
        // then refuses the write.
        SimRadioLine line;
        for (int number = 1; number <= radios; ++number)
            line.serials << Serial(number).toLatin1();
        for (int number : failing)
            line.failing << Serial(number).toLatin1();
        line.gapMs = gapMs;
        sim.SetRadioLine(line);
    }

    // Keeps the staged installation in place for the fixture's lifetime.
    ScopedConfig config;
    // Collects the text of every prompt shown; tests expect it to be empty, or clear it after
    // checking it.
    CapturingPrompt prompt;
    // The frame is owned here and is reset in TearDown before the context is.
    std::unique_ptr<CMainFrame> frame;
};

// ---------------------------------------------------------------------------
// Program Many Radios

// Forty radios, the twentieth refusing every write: each is written once
// with the window saying what to do, the failing one is marked and the run
// goes on, and the register holds every one.
TEST_F(BenchWindowsTest, FortyRadiosAreWrittenOneAfterAnotherAndEachIsRecorded)
{
    constexpr int kRadios = 40;
    // The twentieth radio fails, so its row in the list has index kFailing - 1, which is 19.
    constexpr int kFailing = 20;
    // Program Many Radios needs an open profile window. UpdateCommandStates refreshes the actions
    // at once instead of waiting for the event loop.
    ASSERT_TRUE(frame->Documents().NewDocumentFromTemplate(TemplatePath(kDisplayTemplate)));
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Action(Cmd::DeviceProgramMany)->isEnabled());
    PlayLine(kRadios, {kFailing});

    QStringList nextSteps;
    QStringList rows;
    QString summary;
    bool failedMarked = false;
    bool shown = false;
    // The handler runs inside the modal dialog that trigger opens below. It saves what it sees in
    // the locals, and these are compared only after trigger returns.
    WhenModal<CFleetDialog>(
        [&](CFleetDialog *dialog) {
            // Records each next-step text once, skipping a repeat of the last one, so nextSteps
            // keeps the order in which the texts were shown.
            QObject::connect(&dialog->Run(), &CFleetRun::StateChanged, dialog, [&, dialog] {
                if (nextSteps.isEmpty() || nextSteps.back() != dialog->NextStep()->text())
                    nextSteps << dialog->NextStep()->text();
            });
            EXPECT_FALSE(dialog->StartButton()->isEnabled()) << "the run starts with the window";
            // The cable looked at ten times a second rather than once: forty
            // radios within the time of a test.
            dialog->Run().SetPollMs(kPollMs);
            QTreeWidget *list = dialog->List();
            // Each finished radio adds a row, and each of the forty radios is allowed 6 s, which
            // makes 240 s in all.
            EXPECT_TRUE(WaitFor([&] { return list->topLevelItemCount() == kRadios; }, kRadios * 6000))
                << list->topLevelItemCount() << " radios done";
            // After the last radio the run waits for another one. Stop is clicked in that state,
            // so no radio is being written when the run stops.
            EXPECT_TRUE(WaitFor([&] { return dialog->Run().State() == FleetState::WaitingForRadio; }, 5000));
            EXPECT_TRUE(dialog->StopButton()->isEnabled());
            QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return !dialog->Run().IsRunning(); }, 5000));
            EXPECT_TRUE(dialog->StartButton()->isEnabled());
            EXPECT_FALSE(dialog->StopButton()->isEnabled());
            // Each row is joined as serial, model and state columns. Only row 19 may carry an icon
            // in the state column and an "Error: " text in column 4.
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem *item = list->topLevelItem(row);
                rows << QStringList{item->text(0), item->text(1), item->text(3)}.join(QLatin1Char(' '));
                if (row == kFailing - 1) {
                    failedMarked = !item->icon(3).isNull();
                    EXPECT_TRUE(item->text(4).startsWith(QStringLiteral("Error: "))) << item->text(4).toStdString();
                } else {
                    EXPECT_TRUE(item->icon(3).isNull()) << row;
                }
            }
            summary = dialog->findChild<QLabel *>(QStringLiteral("fleetSummary"))->text();
        },
        &shown);
    // Opens the dialog, and the handler above runs inside it; shown tells whether the dialog ever
    // appeared.
    frame->Action(Cmd::DeviceProgramMany)->trigger();
    ASSERT_TRUE(shown);

    QStringList expectedRows;
    QStringList expectedRecords;
    // Rows are expected in write order. Records are built with prepend because the register lists
    // newest first, so radio 40 comes first.
    for (int number = 1; number <= kRadios; ++number) {
        const bool ok = number != kFailing;
        expectedRows << Serial(number) + (ok ? QStringLiteral(" ZUD51610 Written") : QStringLiteral(" ZUD51610 Failed"));
        expectedRecords.prepend(Serial(number) + (ok ? QStringLiteral(" succeeded") : QStringLiteral(" failed")));
    }
    EXPECT_EQ(rows, expectedRows);
    EXPECT_TRUE(failedMarked) << "the radio that failed is marked";
    // Forty radios with one failure give 39 written and 1 not.
    EXPECT_EQ(summary, QStringLiteral("39 radios written, 1 not."));
    for (const QString &step : {QStringLiteral("Attach the next radio."), QStringLiteral("Writing radio 300ABC0001. Do not remove it."),
                                QStringLiteral("Done: remove the radio 300ABC0001."), QStringLiteral("Done: remove the radio 300ABC0040."),
                                QStringLiteral("Stopped.")})
        EXPECT_TRUE(nextSteps.contains(step)) << step.toStdString() << " not among " << nextSteps.join(QLatin1Char('|')).toStdString();
    // The first radio is on the cable from the start, so the first text is the writing one and not
    // "Attach the next radio.".
    EXPECT_EQ(nextSteps.mid(0, 3), (QStringList{QStringLiteral("Writing radio 300ABC0001. Do not remove it."),
                                                QStringLiteral("Done: remove the radio 300ABC0001."),
                                                QStringLiteral("Attach the next radio.")}))
        << "the first radio was on the cable from the start";

    QStringList recorded;
    QSet<QString> hashes;
    // An empty filter lists every record.
    for (const RegisterRecord &record : CRadioRegister().List({})) {
        recorded << record.serial + QLatin1Char(' ') + record.result;
        EXPECT_EQ(record.operation, QStringLiteral("fleet write"));
        EXPECT_FALSE(record.profileName.isEmpty());
        hashes.insert(record.profileHash);
    }
    EXPECT_EQ(recorded, expectedRecords);
    // Every record carries the same profile hash, so the set ends up with one entry.
    EXPECT_EQ(hashes.size(), 1) << "the same profile went into every radio";
    EXPECT_FALSE(frame->CableStatus().IsBusy());
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QLatin1Char('|')).toStdString();
}

// Stop while a radio is written, and Close while a radio is written: the
// radio is finished first (and listed and recorded), no further radio is
// touched; Close then takes the window away by itself.
TEST_F(BenchWindowsTest, StopAndCloseWaitForTheRadioBeingWritten)
{
    ASSERT_TRUE(frame->Documents().NewDocumentFromTemplate(TemplatePath(kDisplayTemplate)));
    frame->UpdateCommandStates();
    // The same line is run twice, first with Stop and then with Close. The register keeps both
    // runs, which makes four records.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "Stop");
        PlayLine(3, {});
        const QString first = Serial(1);
        const QString second = Serial(2);
        QStringList serials;
        bool closedByItself = false;
        bool shown = false;
        WhenModal<CFleetDialog>(
            [&](CFleetDialog *dialog) {
                dialog->Run().SetPollMs(kPollMs);
                // Once the next-step text names the second serial, its write is under way. An
                // ASSERT inside the handler leaves only the lambda, and shown and serials then
                // tell the outer checks what happened.
                ASSERT_TRUE(WaitFor([&] { return dialog->NextStep()->text().contains(second); }, 30000))
                    << dialog->NextStep()->text().toStdString();
                ASSERT_EQ(dialog->Run().State(), FleetState::Writing);
                // Close is the dialog's button-box Close button, not the title bar.
                QPushButton *button = close ? dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)
                                            : dialog->StopButton();
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_TRUE(dialog->isVisible()) << "the window stays while the radio is written";
                EXPECT_FALSE(dialog->StopButton()->isEnabled());
                EXPECT_EQ(dialog->NextStep()->text(), QStringLiteral("Stopping once this radio is written. Do not remove it."));
                EXPECT_TRUE(WaitFor([&] { return !dialog->Run().IsRunning(); }, 30000));
                // Only radios 1 and 2 are listed, because the run stopped after the second.
                serials = Column(dialog->List(), 0);
                // After Close the window hides by itself within a second. After Stop it stays
                // open, so this wait runs out and gives false.
                closedByItself = WaitFor([&] { return !dialog->isVisible(); }, 1000);
            },
            &shown);
        frame->Action(Cmd::DeviceProgramMany)->trigger();
        ASSERT_TRUE(shown);
        EXPECT_EQ(serials, (QStringList{first, second}));
        EXPECT_EQ(closedByItself, close);
        // The third radio arrived on the cable but was never written.
        EXPECT_EQ(sim.RadioOnCable(), Serial(3).toLatin1()) << "the third radio waits on the cable, not written";
    }
    QStringList recorded;
    for (const RegisterRecord &record : CRadioRegister().List({}))
        recorded.prepend(record.serial + QLatin1Char(' ') + record.result);
    EXPECT_EQ(recorded, (QStringList{Serial(1) + " succeeded", Serial(2) + " succeeded", Serial(1) + " succeeded",
                                     Serial(2) + " succeeded"}));
}

TEST_F(BenchWindowsTest, ProgramManyWantsAProfileWindow)
{
    // With no profile open, Program Many Radios is disabled while the Radio Register is still
    // available.
    EXPECT_FALSE(frame->Action(Cmd::DeviceProgramMany)->isEnabled());
    EXPECT_TRUE(frame->Action(Cmd::DeviceRadioRegister)->isEnabled());
    ASSERT_TRUE(frame->Documents().NewDocumentFromTemplate(TemplatePath(kDisplayTemplate)));
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Action(Cmd::DeviceProgramMany)->isEnabled());
}

// ---------------------------------------------------------------------------
// The Radio Register

class RegisterWindowTest : public BenchWindowsTest
{
protected:
    void SetUp() override
    {
        BenchWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The temporary folder holds the backup copy and the exported file, and it is removed
        // together with the fixture.
        ASSERT_TRUE(m_files.isValid());
        backupProfile = m_files.filePath(QStringLiteral("2026-11-01_100000.ra9"));
        ASSERT_TRUE(QFile::copy(TemplatePath(kDisplayTemplate), backupProfile));
        CRadioRegister radioRegister;
        // Each record gets the same firmware and version. Its time is read as ISO and then set to
        // UTC; an ASSERT inside the lambda leaves only the lambda.
        const auto add = [&](const char *time, const char *serial, const char *model, const char *operation,
                             const char *result, const QString &backup) {
            RegisterRecord record;
            record.time = QDateTime::fromString(QLatin1String(time), Qt::ISODate);
            record.time.setTimeZone(QTimeZone::utc());
            record.serial = QLatin1String(serial);
            record.model = QLatin1String(model);
            record.firmware = QStringLiteral("R01");
            record.codeplugVersion = 2;
            record.operation = QLatin1String(operation);
            record.result = QLatin1String(result);
            record.backupPath = backup;
            ASSERT_TRUE(radioRegister.Add(record));
        };
        // Records are added oldest first: A1's write with a backup that exists, B2's failed write
        // of many radios whose backup file was never created, and A1's read with no backup.
        add("2026-11-01T10:00:00", "A1", "ZUD51610", "write", "succeeded", backupProfile);
        add("2026-11-15T10:00:00", "B2", "ZUR50420", "fleet write", "failed", m_files.filePath(QStringLiteral("gone.ra9")));
        add("2026-12-01T10:00:00", "A1", "ZUD51610", "read", "succeeded", QString());
    }

    QString FilePath(const QString &name) const { return m_files.filePath(name); }

    QString backupProfile;

private:
    QTemporaryDir m_files;
};

// name labels the trace, set applies the filter to the open dialog, and serials is what column 1
// should show afterwards.
struct FilterCase
{
    const char *name;
    std::function<void(CRegisterDialog *)> set;
    QStringList serials; // shown, newest first
};

TEST_F(RegisterWindowTest, ListsNewestFirstAndFiltersBySerialModelDateAndResult)
{
    // Unfiltered, newest first gives A1 (read), B2, A1 (write). The from date drops the oldest
    // record. The until date equals B2's day and still keeps B2. A1 has no failed record, so
    // serial and result together show nothing.
    const std::vector<FilterCase> cases{
        {"none", [](CRegisterDialog *) {}, {"A1", "B2", "A1"}},
        {"serial", [](CRegisterDialog *d) { d->SerialFilter()->setText(QStringLiteral("A1")); }, {"A1", "A1"}},
        {"serial unknown", [](CRegisterDialog *d) { d->SerialFilter()->setText(QStringLiteral("C3")); }, {}},
        {"model", [](CRegisterDialog *d) { d->ModelFilter()->setText(QStringLiteral("ZUR")); }, {"B2"}},
        {"from",
         [](CRegisterDialog *d) {
             d->Since()->setDate(QDate(2026, 11, 10));
             d->SinceEnabled()->setChecked(true);
         },
         {"A1", "B2"}},
        {"to (the day included)",
         [](CRegisterDialog *d) {
             d->Until()->setDate(QDate(2026, 11, 15));
             d->UntilEnabled()->setChecked(true);
         },
         {"B2", "A1"}},
        {"result",
         [](CRegisterDialog *d) { d->ResultFilter()->setCurrentIndex(d->ResultFilter()->findData(QStringLiteral("failed"))); },
         {"B2"}},
        {"serial and result",
         [](CRegisterDialog *d) {
             d->SerialFilter()->setText(QStringLiteral("A1"));
             d->ResultFilter()->setCurrentIndex(d->ResultFilter()->findData(QStringLiteral("failed")));
         },
         {}},
    };
    // Each case opens a fresh dialog, so one case's filter does not carry into the next.
    for (const FilterCase &filter : cases) {
        SCOPED_TRACE(filter.name);
        bool shown = false;
        WhenModal<CRegisterDialog>(
            [&](CRegisterDialog *dialog) {
                filter.set(dialog);
                EXPECT_EQ(Column(dialog->List(), 1), filter.serials);
                // Export is enabled only while at least one record is shown.
                EXPECT_EQ(dialog->ExportButton()->isEnabled(), !filter.serials.isEmpty());
                if (QString(QLatin1String(filter.name)) == QLatin1String("none")) {
                    // The operation and result columns show display texts rather than the stored
                    // values: "fleet write" is shown as "Write of many radios".
                    EXPECT_EQ(Column(dialog->List(), 4), (QStringList{"Read", "Write of many radios", "Write"}));
                    EXPECT_EQ(Column(dialog->List(), 5), (QStringList{"Succeeded", "Failed", "Succeeded"}));
                    EXPECT_EQ(dialog->Status()->text(), QStringLiteral("3 records."));
                }
            },
            &shown);
        frame->Action(Cmd::DeviceRadioRegister)->trigger();
        EXPECT_TRUE(shown);
    }
}

// Open Backup only for a record whose backup is still kept; it opens as a
// new profile window.
TEST_F(RegisterWindowTest, OpensTheBackupOfARecordAsANewProfile)
{
    bool shown = false;
    WhenModal<CRegisterDialog>(
        [&](CRegisterDialog *dialog) {
            QTreeWidget *list = dialog->List();
            ASSERT_EQ(list->topLevelItemCount(), 3);
            // Newest first, row 0 is A1's read, row 1 is B2's record whose file is gone, and row 2
            // is A1's write with its backup.
            list->setCurrentItem(list->topLevelItem(0)); // no backup
            EXPECT_FALSE(dialog->OpenBackupButton()->isEnabled());
            list->setCurrentItem(list->topLevelItem(1)); // the backup is gone
            EXPECT_FALSE(dialog->OpenBackupButton()->isEnabled());
            // The disabled button is expected to carry a tooltip telling why.
            EXPECT_FALSE(dialog->OpenBackupButton()->toolTip().isEmpty());
            list->setCurrentItem(list->topLevelItem(2));
            ASSERT_TRUE(dialog->OpenBackupButton()->isEnabled());
            QTest::mouseClick(dialog->OpenBackupButton(), Qt::LeftButton);
            EXPECT_FALSE(dialog->isVisible());
        },
        &shown);
    ASSERT_TRUE(frame->Documents().Windows().isEmpty());
    frame->Action(Cmd::DeviceRadioRegister)->trigger();
    ASSERT_TRUE(shown);
    ASSERT_EQ(frame->Documents().Windows().size(), 1);
    // An empty path means the backup opened as a new untitled profile.
    EXPECT_TRUE(frame->Documents().Windows().front()->Document().PathName().isEmpty())
        << "a new profile: saving it never changes the backup";
}

// Export CSV writes every record that passes the filter, as the core makes
// CSV, into a file of the user's alone.
TEST_F(RegisterWindowTest, ExportsTheFilteredRecordsAsCsv)
{
    const QString path = FilePath(QStringLiteral("register.csv"));
    // The chooser returns the fixed path, so no file dialog appears.
    CRegisterDialog::SetExportDialog([path](const QString &) { return path; });
    bool shown = false;
    WhenModal<CRegisterDialog>(
        [&](CRegisterDialog *dialog) {
            dialog->SerialFilter()->setText(QStringLiteral("A1"));
            QTest::mouseClick(dialog->ExportButton(), Qt::LeftButton);
        },
        &shown);
    frame->Action(Cmd::DeviceRadioRegister)->trigger();
    ASSERT_TRUE(shown);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RegisterFilter filter;
    filter.serial = QStringLiteral("A1");
    // The expected bytes come from the core's own Csv over the same filter: a heading plus the two
    // A1 records ends in three CRLFs.
    const QByteArray expected = CRadioRegister::Csv(CRadioRegister().List(filter));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(expected.count("\r\n"), 3) << "the heading and two records";
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Only the owner may read and write the exported file, which means mode 0600.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QLatin1Char('|')).toStdString();
}

} // namespace
