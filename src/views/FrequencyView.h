#pragma once
#include "views/BaseView.h"

#include <memory>

namespace Ui {
class FrequencyView;
}

// The frequency table every channel picks from: the list of frequencies with
// their bandwidth, power level and compander classes, and the entry controls
// to add one, edit the selected one, or delete the selected ones. The rule
// script decides every change; the form shows its answer.
//
// Viewing is the resting mode: the list is in use and the entry controls
// show the selected row. Adding and editing grey the list out and offer Save
// and Cancel; leaving the form meanwhile drops the entry.
class CFrequencyView : public CBaseView
{
    Q_OBJECT
public:
    enum class Mode { Viewing, Adding, Editing };

    CFrequencyView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CFrequencyView() override;

    Mode CurrentMode() const { return m_mode; }

protected:
    void LoadRes() override;
    void LoadData() override;
    void OnDocumentChanged(const ProfileChange &change) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnAddOrSave();
    void OnEditOrSave();
    // The Delete / Cancel button.
    void OnBnClickedFreqDel();
    void OnSelectionChanged();
    void OnFrequencyEdited();
    void OnBandwidthChosen(int index);

    void LoadListData();
    void SetRow(int row, quint32 hertz, int bandwidth, int power, int compander);
    void SizeColumns();
    bool CompanderColumnShown() const;

    void EnterViewing();
    void EnterEntry(Mode mode);
    // The compander follows the bandwidth: "25 KHz only" is always without
    // it; a bandwidth the user changes brings the compander of its kind.
    void ApplyBandwidthRule(bool userChanged);
    // The selected row's stored values into the entry controls.
    void ShowRow(int row);
    void SelectRow(int row);
    void StorePosition();
    void RestoreScroll();
    int TopRow() const;
    // The row the entry fields show: the current row when it is selected,
    // else the first selected row; -1 with none selected.
    int ShownRow() const;
    QList<int> SelectedRows() const;
    // The entry controls' values as the table stores them.
    struct Entry
    {
        quint32 hertz;
        quint32 bandwidth;
        quint32 power;
        quint32 compander;
    };
    Entry EnteredValues() const;

    std::unique_ptr<Ui::FrequencyView> m_ui;
    QWidget *m_listViewport = nullptr; // set once the designed controls exist
    Mode m_mode = Mode::Viewing;
    int m_editedRow = -1; // the row being edited
    QString m_shownBandwidth; // the bandwidth text before the user's last choice
    bool m_ownEdit = false;   // the document's change signals come from this form
    bool m_filling = false;   // the form itself is setting controls
};
