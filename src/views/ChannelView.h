#pragma once
#include "model/ChannelTable.h"
#include "views/BaseView.h"

#include <QVector>

#include <memory>

class CPopupComboBox;
class QComboBox;
class CDataItem;

namespace Ui {
class ChannelView;
}

// One channel: its name, whether it is disabled, its receive and transmit
// frequencies (chosen from the frequency table), bandwidths, powers, codes,
// scrambling, repeater or talkaround operation and scan options. Every
// change is written at once and the rule script may refuse it. The form keeps
// the fields consistent: a frequency brings its bandwidth and power class, a
// repeater never transmits on the entry it receives on, talkaround greys the
// transmit column, and a disabled channel greys everything but its box.
class CChannelView : public CBaseView
{
    Q_OBJECT
public:
    CChannelView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CChannelView() override;

    bool CommitData() override;
    void OnEditFocusRequest(int message, int argument) override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One column of the form: receive or transmit.
    struct Side
    {
        bool receive;
        CPopupComboBox *frequency;
        QComboBox *bandwidth;
        QComboBox *power;
        QComboBox *code;
        const char *frequencyAttribute;
        const char *bandwidthAttribute;
        const char *powerAttribute;
        const char *codeAttribute;
        QVector<int> listPosition; // per frequency table position: its entry, or -1
    };

    // The control of a channel field, found by its control id on the page
    // (before the form has collected its controls).
    template<typename Widget>
    Widget *FieldControl(const ChannelField &field) const
    {
        for (Widget *control : Page()->findChildren<Widget *>())
            if (control->property(kIdProperty).toInt() == field.control)
                return control;
        return nullptr;
    }

    CDataItem Channel() const;
    int Stored(const char *attribute) const;
    int FrequencyClass(int position, const char *attribute) const;
    bool Write(const char *attribute, const QVariant &value);

    void AddComboListFreq(Side &side);
    void AddComboListDPLCode(QComboBox *list);
    void SetRXandTXData();
    void SelectStoredFrequency(Side &side);
    void SetDefaultValue();
    void SetEnableDisable(bool flag);
    void AdjustLayout();
    void UpdateRepeaterAvailability();
    void ApplyTransmitColumn(bool repeater);
    void GreyAllButDisable(bool grey);
    void UpdateTitle();

    bool SetFrequency(Side &side, int position);
    bool SetRxFrequency(int position);
    bool SetTxFrequency(int position);
    static void ShowClass(QComboBox *list, int frequencyClass, bool available);
    void SwitchToTalkaroundIfSame();
    bool MoveTransmitToNextEntry();
    static bool IsOutOfRange(const QComboBox *list, int index);
    static void RemoveOutOfRange(QComboBox *list);

    void OnFrequencyChosen(Side &side, int index);
    void OnFrequencyPopup(Side &side);
    void OnListChosen(QComboBox *list, const char *attribute, QComboBox *hiddenCopy, const char *copyAttribute);
    void OnRepeaterClicked(bool repeater);
    void ApplyRepeater(bool repeater);
    void OnDisableClicked(bool disabled);
    bool CommitName();

    std::unique_ptr<Ui::ChannelView> m_ui;
    Side m_rx{};
    Side m_tx{};
    bool m_adjusted = false;
    bool m_controlsReady = false;
};
