#include "radio/FleetRun.h"
#include "radio/RadioRegister.h"

#include <QEventLoop>

CFleetRun::CFleetRun(CTransferRunner &runner, CUserPrompt &prompt, CRadioRegister *radioRegister, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_procedure(runner, prompt)
{
    qRegisterMetaType<FleetEntry>();
    m_procedure.SetRegister(radioRegister);
    m_procedure.SetWriteOperation(QStringLiteral("fleet write"));
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &CFleetRun::Look);
    connect(&m_runner, &CTransferRunner::Finished, this, &CFleetRun::OnIdentified);
    connect(&m_procedure, &CTransferProcedure::Finished, this, &CFleetRun::OnWritten);
}

void CFleetRun::SetProfile(CRadioDataModel *profile, const QString &name)
{
    m_profile = profile;
    m_profileName = name;
    m_procedure.SetProfileName(name);
}

bool CFleetRun::Start()
{
    if (IsRunning() || !m_profile || m_runner.IsRunning())
        return false;
    m_done.clear();
    m_written.clear();
    m_lastSerial.clear();
    m_stopRequested = false;
    SetState(FleetState::WaitingForRadio);
    Look();
    return true;
}

void CFleetRun::Stop()
{
    if (!IsRunning())
        return;
    m_stopRequested = true;
    // A radio being written gets its result first; a look at the cable is
    // short and ends by itself.
    if (m_state != FleetState::Writing && !m_looking)
        End();
}

void CFleetRun::SetState(FleetState state, const QString &serial)
{
    m_state = state;
    emit StateChanged(state, serial);
}

void CFleetRun::Look()
{
    if (!IsRunning() || m_state == FleetState::Writing)
        return;
    if (m_stopRequested) {
        End();
        return;
    }
    // A look is an identify with the cable marked busy, as any transfer.
    m_runner.SetBusy(true);
    m_looking = m_runner.StartIdentify(m_identity, &m_serial);
    if (!m_looking) {
        m_runner.SetBusy(false);
        m_next.start(m_pollMs);
    }
}

void CFleetRun::OnIdentified(TransferStep step, const TransferOutcome &outcome)
{
    if (!m_looking || step != TransferStep::Identify)
        return;
    m_looking = false;
    m_runner.SetBusy(false);
    if (m_stopRequested) {
        End();
        return;
    }
    const QString serial = outcome.ok ? QString::fromLatin1(m_serial) : QString();
    if (m_state == FleetState::RemoveRadio) {
        // Still the radio just written: look again later.
        if (outcome.ok && serial == m_lastSerial) {
            m_next.start(m_pollMs);
            return;
        }
        SetState(FleetState::WaitingForRadio);
    }
    if (!outcome.ok || (!m_repeat && m_written.contains(serial))) {
        m_next.start(m_pollMs);
        return;
    }
    WriteRadio(serial);
}

void CFleetRun::WriteRadio(const QString &serial)
{
    SetState(FleetState::Writing, serial);
    m_lastSerial = serial;
    // Handed back to the event loop first: the runner is still ending the look.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_procedure.StartWrite(m_profile, m_image)) {
                ProcedureOutcome failed;
                failed.step = TransferStep::Write;
                failed.result = ProcedureResult::NotRun;
                OnWritten(failed);
            }
        },
        Qt::QueuedConnection);
}

void CFleetRun::OnWritten(const ProcedureOutcome &outcome)
{
    if (m_state != FleetState::Writing)
        return;
    FleetEntry entry;
    entry.number = int(m_done.size()) + 1;
    // The serial the procedure read; the look's when it did not get so far.
    entry.serial = outcome.identified ? QString::fromLatin1(outcome.serial) : m_lastSerial;
    entry.model = outcome.identified ? RegisterRecord::FromIdentity(outcome.radio, outcome.serial).model : QString();
    entry.time = QDateTime::currentDateTime();
    entry.result = outcome.result;
    entry.message = outcome.message;
    m_lastSerial = entry.serial;
    m_written.insert(entry.serial);
    m_done.append(entry);
    emit RadioDone(entry);
    if (m_stopRequested || (m_count > 0 && m_done.size() >= m_count)) {
        End();
        return;
    }
    SetState(FleetState::RemoveRadio, entry.serial);
    // The first look comes at once: where the next radio is on the cable the
    // moment the last one leaves, a second's wait per radio would add up
    // over a run. The radio just written answers it, and the looks go on
    // once a second.
    m_next.start(0);
}

void CFleetRun::End()
{
    m_next.stop();
    if (m_state == FleetState::Ended)
        return;
    SetState(FleetState::Ended);
    emit Finished(m_done);
}

QList<FleetEntry> CFleetRun::RunToEnd()
{
    if (IsRunning()) {
        QEventLoop loop;
        connect(this, &CFleetRun::Finished, &loop, &QEventLoop::quit);
        if (IsRunning())
            loop.exec();
    }
    return m_done;
}
