// The main window's safety net around the radio: the backups of the radios
// (Device > Backups...), the backup before and the verify after every write
// (two switches kept at the user level, on unless turned off), and the
// diagnostic log of the last transfers (Help > Save Diagnostic Log...).

#include "app/BackupsDialog.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/GuiPrompt.h"
#include "app/MainFrame.h"
#include "app/WaitCursor.h"
#include "settings/ConfigStore.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>

#include <utility>

namespace {

const QString kBackupBeforeWriteKey = QStringLiteral("Transfer/BackupBeforeWrite");
const QString kVerifyAfterWriteKey = QStringLiteral("Transfer/VerifyAfterWrite");

bool SwitchOn(const QString &key)
{
    return ConfigStore::ReadInt(ConfigStore::Level::User, key).value_or(1) != 0;
}

CMainFrame::PathChooser &DiagnosticLogChooser()
{
    static CMainFrame::PathChooser chooser;
    return chooser;
}

} // namespace

void CMainFrame::SetDiagnosticLogDialog(PathChooser chooser)
{
    DiagnosticLogChooser() = std::move(chooser);
}

void CMainFrame::CreateSafetyCommands()
{
    QAction *backups = MakeAction(Cmd::DeviceBackups, 0);
    backups->setText(tr("&Backups..."));
    QAction *backupFirst = MakeAction(Cmd::DeviceBackupBeforeWrite, 0);
    backupFirst->setText(tr("Back &Up the Radio Before Writing"));
    backupFirst->setCheckable(true);
    QAction *verify = MakeAction(Cmd::DeviceVerifyAfterWrite, 0);
    verify->setText(tr("&Verify After Writing"));
    verify->setCheckable(true);
    QAction *log = MakeAction(Cmd::HelpDiagnosticLog, 0);
    log->setText(tr("Save &Diagnostic Log..."));

    m_deviceMenu->addSeparator();
    m_deviceMenu->addAction(backups);
    m_deviceMenu->addAction(backupFirst);
    m_deviceMenu->addAction(verify);
    m_helpMenu->insertAction(Action(Cmd::AppAbout), log);
    m_helpMenu->insertSeparator(Action(Cmd::AppAbout));

    backupFirst->setChecked(SwitchOn(kBackupBeforeWriteKey));
    verify->setChecked(SwitchOn(kVerifyAfterWriteKey));
    m_runner.SetBackupBeforeWrite(backupFirst->isChecked());
    m_runner.SetVerifyAfterWrite(verify->isChecked());
    connect(backupFirst, &QAction::toggled, this, [this](bool on) {
        m_runner.SetBackupBeforeWrite(on);
        ConfigStore::WriteInt(kBackupBeforeWriteKey, on ? 1 : 0);
    });
    connect(verify, &QAction::toggled, this, [this](bool on) {
        m_runner.SetVerifyAfterWrite(on);
        ConfigStore::WriteInt(kVerifyAfterWriteKey, on ? 1 : 0);
    });
    connect(backups, &QAction::triggered, this, &CMainFrame::OnBackups);
    connect(log, &QAction::triggered, this, &CMainFrame::OnSaveDiagnosticLog);
}

QString CMainFrame::IdentifyRadioSerial()
{
    if (!Action(Cmd::DeviceRead)->isEnabled())
        return {};
    const WaitCursor wait;
    m_runner.SetBusy(true);
    UpdateCommandStates();
    m_runner.SetCableIndex(m_cableStatus.CableIndex());
    m_runner.SetCableWait(0);
    QByteArray serial;
    CRadioIdentity identity;
    bool identified = false;
    if (m_runner.StartIdentify(identity, &serial))
        identified = m_runner.RunToEnd().ok;
    m_runner.SetBusy(false);
    UpdateCommandStates();
    return identified ? CRadioBackups::SafeName(QString::fromLatin1(serial)) : QString();
}

bool CMainFrame::ConfirmBackupRadio()
{
    const QString taken = std::exchange(m_backupSerial, QString());
    if (taken.isEmpty())
        return true;
    const QString onCable = CRadioBackups::SafeName(QString::fromLatin1(m_radioSerial));
    if (onCable == taken)
        return true;
    const QString text =
        tr("This backup was taken from the radio with serial number %1, but the radio on the cable has serial "
           "number %2.\n\nWrite the other radio's settings into radio %2?")
            .arg(taken, onCable.isEmpty() ? tr("(unknown)") : onCable);
    return AppPrompt().Ask(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CMainFrame::OnBackups()
{
    // The radio on the cable is identified first, so that its backups are
    // the ones shown. A backup can be written when a write could start now,
    // that is when the cable is there and free (the write itself wants a
    // profile window, which the backup opens).
    const bool canWrite = Action(Cmd::DeviceRead)->isEnabled();
    const QString onCable = IdentifyRadioSerial();
    CBackupsDialog dialog(m_runner.Backups(), onCable, canWrite, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() == CBackupsDialog::Choice::None)
        return;
    // Opened as a new profile, so that a save never changes the backup.
    if (!m_documents->NewDocumentFromTemplate(dialog.ChosenBackup().profilePath))
        return;
    UpdateCommandStates();
    if (dialog.Chosen() != CBackupsDialog::Choice::Write)
        return;
    // The write goes through every check of a write, and asks when the radio
    // on the cable is not the one the backup was taken from.
    m_backupSerial = dialog.ChosenBackup().serial;
    OnWrite();
    if (!m_procedure.IsRunning())
        m_backupSerial.clear(); // the write never started
}

void CMainFrame::OnSaveDiagnosticLog()
{
    const QString suggested = QDir::home().filePath(QStringLiteral("tarncps-diagnostics.txt"));
    const QString path = DiagnosticLogChooser()
                             ? DiagnosticLogChooser()(suggested)
                             : QFileDialog::getSaveFileName(this, tr("Save Diagnostic Log"), suggested,
                                                            tr("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    DiagnosticInfo info;
    info.version = QStringLiteral("tarncps %1 (%2)").arg(QStringLiteral(TARN_VERSION), kAppName);
    bool listed = false;
    if (const std::optional<std::vector<CableListing>> cables = m_runner.ListDevices(&listed)) {
        for (const CableListing &cable : *cables)
            info.cables << QStringLiteral("%1  %2%3").arg(cable.index).arg(cable.description,
                                                          cable.programmingCable ? QStringLiteral("  (programming cable)")
                                                                                 : QString());
    }
    if (!listed)
        info.cables << tr("(the cables could not be listed)");
    info.messages = CGuiPrompt::RecentMessages();
    QString problem;
    if (!m_runner.Traces().WriteDiagnosticLog(path, info, &problem))
        AppPrompt().Tell(tr("The diagnostic log could not be saved as %1: %2").arg(path, problem), MB_ICONERROR);
}
