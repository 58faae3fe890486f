#pragma once
// Device > Program Many Radios...: the active profile written into one radio
// after another. The window says what to do next (attach the next radio,
// remove the one just written), shows the write under way, and lists every
// radio done with its result. The run itself is the core's fleet run; Stop
// ends it after the radio being written, and closing the window does the
// same before the window goes.

#include "radio/FleetRun.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class CFleetDialog : public QDialog
{
    Q_OBJECT
public:
    // The runner, the register (nullptr: none) and the profile must outlive the window.
    CFleetDialog(CTransferRunner &runner, CRadioRegister *radioRegister, CRadioDataModel *profile,
                 const QString &profileName, QWidget *parent = nullptr);

    CFleetRun &Run() { return m_run; }
    QLabel *NextStep() const { return m_next; }
    QTreeWidget *List() const { return m_list; }
    QPushButton *StartButton() const { return m_start; }
    QPushButton *StopButton() const { return m_stop; }

    // How a result of the procedure is shown in the list.
    static QString ResultText(ProcedureResult result);

    // While a radio is written, Stop first: the window goes once the radio has its result.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Start();
    void StopAfterThisRadio();
    void OnState(FleetState state, const QString &serial);
    void OnRadioDone(const FleetEntry &entry);
    void OnFinished(const QList<FleetEntry> &done);
    void UpdateButtons();

    CFleetRun m_run;
    QLabel *m_profile = nullptr;
    QLabel *m_next = nullptr;
    QLabel *m_phase = nullptr;
    QProgressBar *m_bar = nullptr;
    QCheckBox *m_repeat = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_close = nullptr;
    bool m_started = false;
    bool m_stopping = false;
    bool m_closeWhenEnded = false;
};
