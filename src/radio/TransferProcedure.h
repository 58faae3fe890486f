#pragma once
// The whole procedure of a read, a write or a reset, once for every caller
// (the main window, the command-line tool, a fleet run): the busy flags set,
// the radio identified (its serial number with it), the caller's own
// question about that radio, the checks of the radio against the
// installation and the profile, the password gate, the transfer with its
// backup and verify, and the result, recorded in the radio register when
// one is attached. Questions and refusals go through the one prompt; the
// transfer's own progress and failures come from the runner's signals.
//
// The transfer itself runs on the runner by default; a caller that shows it
// (the desktop program's progress dialog) hands in a host that runs it and
// answers the runner's outcome.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/TransferRunner.h"
#include "settings/UserPrompt.h"

#include <QObject>

#include <functional>

class CRadioDataModel;
class CRadioRegister;

enum class ProcedureResult {
    NotRun,    // nothing started (a procedure was still running, or the runner refused)
    Succeeded, // identified, checked and transferred; the transfer's outcome is ok
    Refused,   // a check, the password gate or the caller's question stopped it before the transfer
    Failed,    // the identify or the transfer failed, or the radio warned
    CableBusy, // the cable stayed with another copy past the deadline; nothing was sent
    Stopped,   // Stop ended it
};

// "succeeded", "refused", "failed", "cable busy", "stopped": as the
// register and the command line name a result.
QString ProcedureResultName(ProcedureResult result);

struct ProcedureOutcome
{
    TransferStep step = TransferStep::Identify; // Read, Write or Reset
    ProcedureResult result = ProcedureResult::NotRun;
    bool identified = false;
    CRadioIdentity radio;
    QByteArray serial;
    // The refusal or the first failure ("Error: Communication Error." ...),
    // then what the runner says about the radio's state and its backup.
    QString message;
    // For an error of the data model while the write image was built.
    QString trace;
    TransferOutcome transfer;
    // The record could not be written to the register (the transfer itself
    // is not affected); empty otherwise.
    QString registerProblem;

    bool Ok() const { return result == ProcedureResult::Succeeded; }
};

class CTransferProcedure : public QObject
{
    Q_OBJECT
public:
    using TransferHost = std::function<TransferOutcome(TransferStep step, VirtualCP &image)>;
    // Asked once the radio is identified and before any check: false stops
    // the procedure without a message (the caller has said why).
    using IdentifiedCheck = std::function<bool(const CRadioIdentity &radio, const QByteArray &serial)>;

    // The runner and the prompt must outlive the procedure.
    CTransferProcedure(CTransferRunner &runner, CUserPrompt &prompt, QObject *parent = nullptr);

    void SetTransferHost(TransferHost host) { m_host = std::move(host); }
    void SetIdentifiedCheck(IdentifiedCheck check) { m_identifiedCheck = std::move(check); }
    // Every read and write from now on is recorded there (nullptr: none).
    // The register must outlive the procedure.
    void SetRegister(CRadioRegister *radioRegister) { m_register = radioRegister; }
    // The operation's name in the register for the next writes ("write",
    // "restore", "fleet write").
    void SetWriteOperation(const QString &name) { m_writeOperation = name; }
    // The file name of the profile being written, for the register.
    void SetProfileName(const QString &name) { m_profileName = name; }

    // Each answers false (and runs nothing) while a procedure runs or when
    // the runner cannot start; otherwise Finished follows. `image` receives
    // what is read, or the image built for the radio from `profile` (which,
    // with the image, must outlive the run).
    bool StartRead(VirtualCP &image);
    bool StartWrite(CRadioDataModel *profile, VirtualCP &image);
    // After a reset the busy flags stay set one second longer: the radio is
    // still starting.
    bool StartReset();

    bool IsRunning() const { return m_running; }
    // Runs an event loop until the procedure has finished; its outcome.
    ProcedureOutcome RunToEnd();
    const ProcedureOutcome &LastOutcome() const { return m_outcome; }

    static constexpr int kAfterResetPauseMs = 1000;

signals:
    void Identified(const CRadioIdentity &radio, const QByteArray &serial);
    // The checks have passed; the transfer begins.
    void TransferStarting(TransferStep step);
    void Finished(const ProcedureOutcome &outcome);

private:
    bool Begin(TransferStep step);
    void OnRunnerFinished(TransferStep step, const TransferOutcome &outcome);
    void AfterIdentify();
    void AfterTransfer(const TransferOutcome &outcome);
    void Finish(ProcedureResult result, const QString &message = QString());
    void Record();

    CTransferRunner &m_runner;
    CUserPrompt &m_prompt;
    CRadioRegister *m_register = nullptr;
    TransferHost m_host;
    IdentifiedCheck m_identifiedCheck;
    QString m_writeOperation = QStringLiteral("write");
    QString m_profileName;

    CRadioDataModel *m_profile = nullptr;
    VirtualCP *m_image = nullptr;
    bool m_running = false;
    bool m_transferring = false; // on the runner, without a host
    QString m_firstFailure;
    QByteArray m_profileHash;
    ProcedureOutcome m_outcome;
};

Q_DECLARE_METATYPE(ProcedureOutcome)
