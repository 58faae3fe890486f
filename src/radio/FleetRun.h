#pragma once
// A shop's bench: the same profile written into one radio after another.
// The run looks for a radio on the cable by itself (an identify every
// second), writes it through the whole transfer procedure (every check, the
// backup and the verify, recorded in the register), tells the result, and
// waits until that radio is taken off or another one is there before it
// goes on. A radio that fails is reported and the run goes on with the
// next; a radio already written in this run is not written again unless
// asked. Stop ends the run after the radio being written, never in the
// middle of it.

#include "radio/TransferProcedure.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QTimer>

class CRadioDataModel;

enum class FleetState {
    WaitingForRadio, // "Attach the next radio"
    Writing,         // the radio on the cable is being written
    RemoveRadio,     // "Done: remove the radio"; waiting until it is gone or another is there
    Ended,
};

struct FleetEntry
{
    int number = 0; // 1, 2, ... in the run
    QString serial;
    QString model;
    QDateTime time; // when its write ended
    ProcedureResult result = ProcedureResult::NotRun;
    QString message;
    bool Ok() const { return result == ProcedureResult::Succeeded; }
};

class CFleetRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPollMs = 1000;

    // The runner, the prompt and the register (nullptr: none) must outlive the run.
    CFleetRun(CTransferRunner &runner, CUserPrompt &prompt, CRadioRegister *radioRegister, QObject *parent = nullptr);

    // The profile written into every radio (it must outlive the run), and its file name for the register.
    void SetProfile(CRadioDataModel *profile, const QString &name);
    // The run ends after this many radios (0: until Stop).
    void SetCount(int count) { m_count = count; }
    // A radio whose serial number was already written in this run is written again.
    void SetRepeatAllowed(bool allowed) { m_repeat = allowed; }
    // How often the cable is looked at while no radio (or the written one) is there.
    void SetPollMs(int ms) { m_pollMs = ms; }

    bool Start();
    // Ends the run: at once while no radio is being written, otherwise once
    // the radio being written has its result.
    void Stop();
    bool IsRunning() const { return m_state != FleetState::Ended; }
    FleetState State() const { return m_state; }
    const QList<FleetEntry> &Done() const { return m_done; }
    // Runs an event loop until the run has ended; the radios done.
    QList<FleetEntry> RunToEnd();

    CTransferProcedure &Procedure() { return m_procedure; }

signals:
    // The state, with the serial number of the radio it concerns (the radio
    // being written, or the one to take off).
    void StateChanged(FleetState state, const QString &serial);
    void RadioDone(const FleetEntry &entry);
    void Finished(const QList<FleetEntry> &done);

private:
    void SetState(FleetState state, const QString &serial = QString());
    void Look();
    void OnIdentified(TransferStep step, const TransferOutcome &outcome);
    void WriteRadio(const QString &serial);
    void OnWritten(const ProcedureOutcome &outcome);
    void End();

    CTransferRunner &m_runner;
    CTransferProcedure m_procedure;
    CRadioDataModel *m_profile = nullptr;
    QString m_profileName;
    int m_count = 0;
    bool m_repeat = false;
    int m_pollMs = kDefaultPollMs;

    FleetState m_state = FleetState::Ended;
    bool m_stopRequested = false;
    bool m_looking = false;
    QTimer m_next;
    CRadioIdentity m_identity;
    QByteArray m_serial;
    QString m_lastSerial;
    QSet<QString> m_written;
    VirtualCP m_image;
    QList<FleetEntry> m_done;
};

Q_DECLARE_METATYPE(FleetEntry)
