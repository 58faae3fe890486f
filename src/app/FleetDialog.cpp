/*
 * Drives the Program Many Radios window on top of a CFleetRun that it owns, built from the
 * transfer runner, the program's prompt and the register. The run's state changes set the large
 * next-step text, clear the phase label and reset the progress bar. Each finished radio adds one
 * row to the list, and the end of the run fills the summary line. The runner's phase and progress
 * signals are shown only while the run is writing. The run starts on its own when the window is
 * first shown. Stop and Close both ask the run to stop after the current radio, and Close then
 * waits for Finished before the window goes.
 */
#include "app/FleetDialog.h"
#include "app/ReadWriteDialog.h"
#include "settings/UserPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These column indexes follow the order of the header labels set in the constructor, and the two
// must stay in step.
enum Column { SerialColumn, ModelColumn, TimeColumn, ResultColumn, MessageColumn };

} // namespace

CFleetDialog::CFleetDialog(CTransferRunner &runner, CRadioRegister *radioRegister, CRadioDataModel *profile,
                           const QString &profileName, QWidget *parent)
    : QDialog(parent)
    , m_run(runner, CurrentAppPrompt(), radioRegister)
{
    setWindowTitle(tr("Program Many Radios"));
    setObjectName(QStringLiteral("fleetDialog"));
    m_run.SetProfile(profile, profileName);

    m_profile = new QLabel(this);
    m_profile->setTextFormat(Qt::PlainText);
    // Plain-text format shows a profile name containing markup characters exactly as typed.
    m_profile->setText(tr("Profile written into every radio: %1").arg(profileName));
    m_next = new QLabel(this);
    m_next->setObjectName(QStringLiteral("nextStep"));
    QFont big = m_next->font();
    // The next-step line is drawn one and a half times the label's normal point size, in bold, and
    // wraps when it is long.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_next->setFont(big);
    m_next->setWordWrap(true);
    m_phase = new QLabel(this);
    m_phase->setObjectName(QStringLiteral("fleetPhase"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("fleetProgress"));
    m_bar->setRange(0, 100);
    // The phase label is set as the bar's buddy, which ties its text to the bar as the bar's
    // label.
    m_phase->setBuddy(m_bar);
    m_repeat = new QCheckBox(tr("Write a radio again when it comes back"), this);
    m_repeat->setObjectName(QStringLiteral("fleetRepeat"));

    auto *listLabel = new QLabel(tr("&Radios done:"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("fleetList"));
    listLabel->setBuddy(m_list);
    m_list->setAccessibleName(tr("Radios done"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Serial"), tr("Model"), tr("Time"), tr("Result"), tr("Message")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("fleetSummary"));

    m_start = new QPushButton(tr("&Start"), this);
    m_start->setObjectName(QStringLiteral("fleetStart"));
    m_stop = new QPushButton(tr("S&top After This Radio"), this);
    m_stop->setObjectName(QStringLiteral("fleetStop"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_start, QDialogButtonBox::ActionRole);
    buttons->addButton(m_stop, QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QDialogButtonBox::Close);
    // Close goes through the reject override, so it gets the stop-then-close handling rather than
    // closing at once.
    connect(m_close, &QPushButton::clicked, this, &CFleetDialog::reject);
    connect(m_start, &QPushButton::clicked, this, &CFleetDialog::Start);
    connect(m_stop, &QPushButton::clicked, this, &CFleetDialog::StopAfterThisRadio);

    connect(&m_run, &CFleetRun::StateChanged, this, &CFleetDialog::OnState);
    connect(&m_run, &CFleetRun::RadioDone, this, &CFleetDialog::OnRadioDone);
    connect(&m_run, &CFleetRun::Finished, this, &CFleetDialog::OnFinished);
    // The runner's signals are ignored unless this run is in its Writing state, so the bar and
    // phase move only for a radio being written.
    connect(&runner, &CTransferRunner::PhaseStarted, this, [this](TransferPhase phase) {
        if (m_run.State() == FleetState::Writing)
            m_phase->setText(CReadWriteDialog::PhaseText(phase));
    });
    connect(&runner, &CTransferRunner::Progress, this, [this](int percent) {
        if (m_run.State() == FleetState::Writing)
            m_bar->setValue(percent);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_profile);
    layout->addWidget(m_next);
    layout->addWidget(m_phase);
    layout->addWidget(m_bar);
    layout->addWidget(m_repeat);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    resize(720, 480);
    m_next->setText(tr("Press Start, then attach the first radio."));
    UpdateButtons();
}

// NotRun leaves the switch and gets the same "Not started" text as any value not listed.
QString CFleetDialog::ResultText(ProcedureResult result)
{
    switch (result) {
    case ProcedureResult::Succeeded:
        return tr("Written");
    case ProcedureResult::Refused:
        return tr("Refused");
    case ProcedureResult::Failed:
        return tr("Failed");
    case ProcedureResult::CableBusy:
        return tr("Cable busy");
    case ProcedureResult::Stopped:
        return tr("Stopped");
    case ProcedureResult::NotRun:
        break;
    }
    return tr("Not started");
}

void CFleetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dealer chose the command to begin: the run starts with the window.
    if (!m_started) {
        m_started = true;
        // The call is queued so that Start runs after the show has completed. m_started keeps a
        // later show event from starting a second run.
        QMetaObject::invokeMethod(this, &CFleetDialog::Start, Qt::QueuedConnection);
    }
}

void CFleetDialog::reject()
{
    // The radio being written is finished first; the window goes with the run.
    if (m_run.IsRunning()) {
        // The flag makes OnFinished close the window once the run ends. If the stop ended the run
        // at once, the window closes right here instead.
        m_closeWhenEnded = true;
        StopAfterThisRadio();
        if (m_run.IsRunning())
            return;
    }
    QDialog::reject();
}

void CFleetDialog::StopAfterThisRadio()
{
    m_stopping = true;
    m_run.Stop();
    // The "do not remove it" warning appears only while a radio is being written; otherwise the
    // next state change sets the text.
    if (m_run.State() == FleetState::Writing)
        m_next->setText(tr("Stopping once this radio is written. Do not remove it."));
    UpdateButtons();
}

void CFleetDialog::Start()
{
    if (m_run.IsRunning())
        return;
    // The list and summary of any earlier run are cleared. The repeat option is read only here,
    // and it cannot be changed while the run goes on.
    m_list->clear();
    m_summary->clear();
    m_run.SetRepeatAllowed(m_repeat->isChecked());
    // A false return is reported as the cable being in use, and the buttons stay in their
    // not-running state.
    if (!m_run.Start())
        m_next->setText(tr("The run could not start: the cable is in use. Close the window and try again."));
    UpdateButtons();
}

void CFleetDialog::OnState(FleetState state, const QString &serial)
{
    switch (state) {
    case FleetState::WaitingForRadio:
        m_next->setText(tr("Attach the next radio."));
        m_phase->clear();
        m_bar->setValue(0);
        break;
    case FleetState::Writing:
        // Once a stop has been asked for, every later Writing state keeps the stopping message
        // instead of the serial.
        m_next->setText(m_stopping ? tr("Stopping once this radio is written. Do not remove it.")
                                   : tr("Writing radio %1. Do not remove it.").arg(serial));
        m_bar->setValue(0);
        break;
    case FleetState::RemoveRadio:
        m_next->setText(tr("Done: remove the radio %1.").arg(serial));
        m_phase->clear();
        m_bar->setValue(0);
        break;
    case FleetState::Ended:
        m_next->setText(tr("Stopped."));
        m_phase->clear();
        m_bar->setValue(0);
        break;
    }
    UpdateButtons();
}

void CFleetDialog::OnRadioDone(const FleetEntry &entry)
{
    auto *item = new QTreeWidgetItem(m_list);
    item->setText(SerialColumn, entry.serial);
    item->setText(ModelColumn, entry.model);
    // Only the time of day from the entry's time is shown, in the locale's short format.
    item->setText(TimeColumn, QLocale().toString(entry.time.time(), QLocale::ShortFormat));
    item->setText(ResultColumn, ResultText(entry.result));
    // The message is squeezed onto one line for the column, and the full text goes into the
    // tooltip.
    item->setText(MessageColumn, entry.message.simplified());
    item->setToolTip(MessageColumn, entry.message);
    // A radio that was not written stands out, with more than a colour.
    if (!entry.Ok())
        item->setIcon(ResultColumn, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_list->scrollToItem(item);
}

void CFleetDialog::OnFinished(const QList<FleetEntry> &done)
{
    // Entries whose Ok() is true count as written; every other entry counts as not written.
    const auto written = std::count_if(done.begin(), done.end(), [](const FleetEntry &entry) { return entry.Ok(); });
    m_summary->setText(tr("%1 radios written, %2 not.").arg(written).arg(done.size() - written));
    UpdateButtons();
    // Clearing m_stopping lets a new Start offer Stop again. The close itself calls the base
    // reject directly, skipping the override's stop handling.
    m_stopping = false;
    if (m_closeWhenEnded)
        QDialog::reject();
}

void CFleetDialog::UpdateButtons()
{
    const bool running = m_run.IsRunning();
    m_start->setEnabled(!running);
    m_repeat->setEnabled(!running);
    // Stop is enabled only while running and before any stop request, including the one made by
    // closing the window.
    m_stop->setEnabled(running && !m_stopping && !m_closeWhenEnded);
}
