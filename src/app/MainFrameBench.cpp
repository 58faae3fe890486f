// A shop's bench: Device > Program Many Radios... writes the active profile
// into one radio after another, Device > Radio Register... lists every radio
// read and written and opens the backup that belongs to a record.

#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/FleetDialog.h"
#include "app/MainFrame.h"
#include "app/RegisterDialog.h"
#include "app/TarnCPSDoc.h"
#include "settings/MessageIds.h"
#include "settings/PrivateFiles.h"
#include "settings/UserPrompt.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void CMainFrame::CreateBenchCommands()
{
    QAction *many = MakeAction(Cmd::DeviceProgramMany, 0);
    many->setText(tr("Program &Many Radios..."));
    QAction *records = MakeAction(Cmd::DeviceRadioRegister, 0);
    records->setText(tr("Radio Re&gister..."));
    // After Write, Reset and the backups: the commands of a whole bench.
    m_deviceMenu->addSeparator();
    m_deviceMenu->addAction(many);
    m_deviceMenu->addAction(records);
    connect(many, &QAction::triggered, this, &CMainFrame::OnProgramManyRadios);
    connect(records, &QAction::triggered, this, &CMainFrame::OnRadioRegister);
}

void CMainFrame::OnProgramManyRadios()
{
    if (!Action(Cmd::DeviceProgramMany)->isEnabled())
        return;
    CTarnCPSDoc *document = ActiveDocumentReadyToWrite();
    if (!document)
        return;
    // A look at the cable that finds it with another copy simply looks
    // again a second later.
    m_runner.SetCableIndex(m_cableStatus.CableIndex());
    m_runner.SetCableWait(0);
    const QString name =
        document->PathName().isEmpty() ? document->Title() : QFileInfo(document->PathName()).fileName();
    CFleetDialog dialog(m_runner, &m_register, &document->Profile().Model(), name, this);
    dialog.exec();
    UpdateCommandStates();
}

void CMainFrame::OnRadioRegister()
{
    CRegisterDialog dialog(m_register, this);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenBackup().isEmpty())
        return;
    // Opened as a new profile, so that a save never changes the backup; an
    // image kept without its profile is made into one.
    const QString path = dialog.ChosenBackup();
    if (path.endsWith(QLatin1String(".ra9"))) {
        m_documents->NewDocumentFromTemplate(path);
    } else {
        QString problem;
        VirtualCP image;
        const std::optional<QByteArray> bytes = ReadSmallFile(path, VirtualCP::kSize, &problem);
        if (bytes && image.Load(*bytes))
            m_documents->NewDocumentFromImage(image);
        else
            AppPrompt().Tell(tr("The backup %1 cannot be opened: %2")
                                 .arg(path, problem.isEmpty() ? tr("it is not a radio image.") : problem),
                             MB_OK | MB_ICONWARNING);
    }
    UpdateCommandStates();
}
