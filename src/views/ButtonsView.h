#pragma once
#include "model/ButtonFunctions.h"
#include "settings/SettingDocuments.h"
#include "views/BaseView.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;

namespace Ui {
class ButtonsView;
}

// The five programmable buttons (side buttons 1 and 2, buttons A, B and C),
// each given a function from the installation's ButtonList.stv, with the
// options that belong to some functions: the scramble button's mode, the
// call tone it sends, the channels of the two preset buttons. An option's
// row stands beside the button whose list selects its function. The form
// also carries the keypad lock, a picture of the radio and "Button Reset".
// Every choice is written at once.
class CButtonsView : public CBaseView
{
    Q_OBJECT
public:
    CButtonsView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CButtonsView() override;

protected:
    void LoadRes() override;
    void LoadData() override;
    void PlaceControls(std::vector<LayoutItem> &items) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The option row of a function: shown beside the button that selects it.
    struct FeatureRow
    {
        int code;
        QLabel *label;
        QComboBox *field;
        QComboBox *home; // the button list the row stands beside in the design
    };
    struct Button
    {
        QComboBox *list;
        const char *attribute;
        bool side;                  // side buttons offer the common functions only
        FeatureRow *row = nullptr; // the row the button shows
    };

    CDataItem Setting() const;
    CDataItem Limit() const;
    CDataItem Preset(int index) const;
    int SettingValue(const char *attribute) const;

    void LoadButtonLists();
    // The code of a function's name in the three lists (the common one only
    // for a side button), -1 when none has it.
    int FeatureCode(const QString &name, bool side) const;
    void ShowButtonValue(Button &button);
    void UpdateFeatureRow(Button &button);
    void RefreshButtons();

    bool SetDataValue(const char *attribute, int value, int refusalMessage = 0);
    bool SetPreButtonValue(int index, int channel, int refusalMessage = 0);
    void SetPreComboSel(QComboBox *list, int index);
    void AddPreComboList(QComboBox *list);
    int ChannelToListIndex(int channel, const QComboBox *list) const;
    int ListIndexToChannel(int index, const QComboBox *list) const;
    bool AreButtonsAtDefaults() const;
    void ResetButtons();
    void SelectCallTone();

    void OnButtonChosen(Button &button);
    void OnScrambleModeChosen(int index);
    void OnCallToneChosen(int index);
    void OnKeypadLockClicked(bool locked);
    void OnPresetChosen(QComboBox *list, int index);
    void OnButtonReset();

    std::unique_ptr<Ui::ButtonsView> m_ui;
    ButtonFeatureLists m_features;
    std::array<FeatureRow, 4> m_rows{};
    std::array<Button, 5> m_buttons{};
    std::array<int, 5> m_defaults{};
    int m_maxCallTones = 0;
    bool m_listsLoaded = false;
    QImage m_picture;
    QImage m_scaled; // the picture at the frame's size
    // Set once the design is made: the page's filter sees events before.
    QWidget *m_pictureFrame = nullptr;
};
