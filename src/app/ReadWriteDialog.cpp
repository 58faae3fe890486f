#include "app/ReadWriteDialog.h"
#include "radio/TransferMessage.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CReadWriteDialog::CReadWriteDialog(CTransferRunner &runner, TransferStep mode, VirtualCP &image, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_runner(runner)
    , m_mode(mode)
    , m_image(image)
{
    Q_ASSERT(mode == TransferStep::Read || mode == TransferStep::Write);
    const bool read = m_mode == TransferStep::Read;
    setWindowTitle(LoadString(read ? Msg::ToolbarRead : Msg::ToolbarWrite));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("transferText"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("transferProgress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // The bar is named by the text line above it, whatever that says.
    m_text->setBuddy(m_bar);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(LoadString(Msg::DialogOk));
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // The dialog opens on what comes first: a write that keeps a backup
    // reads the radio before it writes.
    if (read)
        m_text->setText(LoadString(Msg::ProgressReading));
    else
        m_text->setText(PhaseText(m_runner.BackupBeforeWrite() ? TransferPhase::Backup : TransferPhase::Write));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void CReadWriteDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_state != State::NotStarted)
        return;
    // Started from the event loop, so that a start that fails at once can
    // close the dialog the modal loop is waiting on.
    m_state = State::Running;
    QMetaObject::invokeMethod(this, &CReadWriteDialog::Start, Qt::QueuedConnection);
}

void CReadWriteDialog::Start()
{
    m_statusShown = true;
    emit StatusText(LoadString(Msg::Transferring));
    // The runner takes one procedure at a time; one still going on is not
    // this dialog's, so its busy flags and its end are left alone.
    const bool free = !m_runner.IsRunning();
    bool started = false;
    if (free) {
        m_connections = {
            connect(&m_runner, &CTransferRunner::Progress, this, &CReadWriteDialog::OnProgress),
            connect(&m_runner, &CTransferRunner::Failed, this, &CReadWriteDialog::OnFailed),
            connect(&m_runner, &CTransferRunner::RadioWarning, this, &CReadWriteDialog::OnRadioWarning),
            connect(&m_runner, &CTransferRunner::Finished, this, &CReadWriteDialog::OnFinished),
            connect(&m_runner, &CTransferRunner::PhaseStarted, this, &CReadWriteDialog::OnPhase),
        };
        m_runner.SetBusy(true);
        started = m_mode == TransferStep::Read ? m_runner.StartRead(m_image) : m_runner.StartWrite(m_image);
        if (!started)
            m_runner.SetBusy(false);
    }
    if (started)
        return;
    // Nothing was sent to the radio.
    m_state = State::Closing;
    m_text->setText(LoadString(m_mode == TransferStep::Read ? Msg::ReadFailed : Msg::WriteFailed));
    AppPrompt().Tell(TransferFailureText(-1), MB_ICONERROR);
    done(QDialog::Rejected);
}

void CReadWriteDialog::OnProgress(int percent)
{
    if (m_state == State::Running)
        m_bar->setValue(percent);
}

void CReadWriteDialog::OnPhase(TransferPhase phase)
{
    if (m_state != State::Running)
        return;
    // A write reads the radio for its backup first and reads back what it
    // wrote last; the bar starts again in each.
    m_text->setText(PhaseText(phase));
    m_bar->setValue(0);
}

QString CReadWriteDialog::PhaseText(TransferPhase phase)
{
    switch (phase) {
    case TransferPhase::Backup: return tr("Backing up the radio before the write...");
    case TransferPhase::Write: return LoadString(Msg::ProgressWriting);
    case TransferPhase::Verify: return tr("Verifying the write...");
    }
    return {};
}

void CReadWriteDialog::OnFailed(int, const QString &text)
{
    if (m_state != State::Running)
        return;
    m_state = State::Closing;
    m_text->setText(LoadString(m_mode == TransferStep::Read ? Msg::ReadFailed : Msg::WriteFailed));
    CloseOnFailure(text, MB_ICONERROR);
}

void CReadWriteDialog::OnRadioWarning(int, const QString &text)
{
    if (m_state != State::Running)
        return;
    m_state = State::Closing;
    m_runner.SetBusy(false);
    CloseOnFailure(text, MB_ICONWARNING);
}

void CReadWriteDialog::OnFinished(TransferStep step, const TransferOutcome &outcome)
{
    if (step != m_mode)
        return;
    // What to do about a write that failed with the radio changed, or a
    // read whose backup could not be kept.
    m_safetyMessage = outcome.message;
    EndStatus();
    if (m_state != State::Running)
        return;
    if (outcome.ok && m_bar->value() == 100) {
        m_state = State::Succeeded;
        m_text->setText(LoadString(m_mode == TransferStep::Read ? Msg::ReadSucceeded : Msg::WriteSucceeded));
        m_ok->setEnabled(true);
        m_ok->setDefault(true);
        m_ok->setFocus();
        if (!m_safetyMessage.isEmpty())
            AppPrompt().Tell(m_safetyMessage, MB_ICONWARNING);
        return;
    }
    // Ended with neither success nor a failure or warning told: the cable
    // stayed with another copy of the program, or the runner was stopped
    // (the program is closing: nothing to tell then).
    m_state = State::Closing;
    m_text->setText(LoadString(m_mode == TransferStep::Read ? Msg::ReadFailed : Msg::WriteFailed));
    CloseOnFailure(outcome.stopped ? QString() : TransferFailureText(-1), MB_ICONERROR);
}

void CReadWriteDialog::CloseOnFailure(const QString &message, unsigned style)
{
    // The worker may still be finishing (the reset after a failure) and
    // writing into the image; the caller gets it back only when it is done.
    // Its end says whether the radio was changed and which backup puts it
    // back, which belongs in the same message.
    if (m_runner.IsRunning())
        m_runner.RunToEnd();
    QString text = message;
    if (!m_safetyMessage.isEmpty())
        text = text.isEmpty() || m_safetyMessage.contains(text) ? m_safetyMessage
                                                                 : text + QStringLiteral("\n\n") + m_safetyMessage;
    if (!text.isEmpty())
        AppPrompt().Tell(text, style);
    done(QDialog::Rejected);
}

void CReadWriteDialog::EndStatus()
{
    if (!m_statusShown)
        return;
    m_statusShown = false;
    emit StatusText(QString());
}

void CReadWriteDialog::done(int result)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    EndStatus();
    QDialog::done(result);
}

void CReadWriteDialog::reject()
{
    if (m_state == State::Succeeded)
        QDialog::reject();
}

void CReadWriteDialog::closeEvent(QCloseEvent *event)
{
    // With the transfer done, closing the window acknowledges it as OK does.
    if (m_state == State::Succeeded) {
        event->accept();
        accept();
        return;
    }
    event->ignore();
}

void CReadWriteDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
