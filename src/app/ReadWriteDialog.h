#pragma once
#include "radio/TransferRunner.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress dialog of a read from or a write to the radio. Shown,
// it starts the runner's read (into `image`) or write (of `image`) and
// follows it: the bar moves with the progress; success leaves "Read
// Successfully!" or "Write Successfully!" and enables OK, which closes it
// (Accepted). The first failure or a radio warning is told through the
// program's prompt, with what the runner says about the radio's state and
// its backup, and the dialog closes itself (Rejected) once the runner has
// let go of the image. A write's backup read and verify show as phases of
// their own. While the transfer runs the dialog cannot be
// closed: it has no close box, Escape does nothing and a close from the
// window manager is refused.
//
// The runner and the image must outlive the dialog.
class CReadWriteDialog : public QDialog
{
    Q_OBJECT
public:
    // mode: TransferStep::Read or TransferStep::Write.
    CReadWriteDialog(CTransferRunner &runner, TransferStep mode, VirtualCP &image, QWidget *parent = nullptr);

    void done(int result) override;
    // Ignored until the transfer has succeeded.
    void reject() override;

    // "Reading the radio for its backup...", "Writing...", "Verifying...":
    // the line shown while a phase runs (the fleet window shows it too).
    static QString PhaseText(TransferPhase phase);

signals:
    // "Transferring..." when the transfer starts, an empty text when it has
    // ended; for the main window's status bar.
    void StatusText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class State {
        NotStarted,
        Running,
        Succeeded, // OK enabled
        Closing,   // a failure or warning is being told; the dialog closes itself
    };

    void Start();
    void OnProgress(int percent);
    void OnPhase(TransferPhase phase);
    void OnFailed(int value, const QString &text);
    void OnRadioWarning(int code, const QString &text);
    void OnFinished(TransferStep step, const TransferOutcome &outcome);
    // Tells `message` (if any), waits for the runner to end and closes
    // with Rejected.
    void CloseOnFailure(const QString &message, unsigned style);
    void EndStatus();

    CTransferRunner &m_runner;
    const TransferStep m_mode;
    VirtualCP &m_image;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_ok = nullptr;
    State m_state = State::NotStarted;
    bool m_statusShown = false;
    QString m_safetyMessage;
    QList<QMetaObject::Connection> m_connections;
};
