#pragma once
#include "views/BaseView.h"

#include <memory>
#include <vector>

namespace Ui {
class AudioSettingView;
}

class QCheckBox;
class QComboBox;

// The audio settings: microphone gains, VOX and iVOX levels, the channel
// announcement language, roger beep and keypad beep. Rows of features the
// model lacks are left out. Every choice is written at once, even one that
// equals the stored value; whatever the profile does not take shows
// "Invalid Value." and the control goes back to the stored value.
class CAudioSettingView : public CBaseView
{
    Q_OBJECT
public:
    CAudioSettingView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CAudioSettingView() override;

protected:
    void LoadRes() override;
    void LoadData() override;

private:
    struct ListField
    {
        QComboBox *list;
        const char *attribute;
        bool language; // the announcement language's values are not positions
    };
    struct CheckField
    {
        QCheckBox *box;
        const char *attribute;
    };

    // The stored values into the controls.
    void ShowValues();
    // Writes a choice; the controls go back to the profile when it does not
    // go in.
    void Store(const char *attribute, int value);

    std::unique_ptr<Ui::AudioSettingView> m_ui;
    std::vector<ListField> m_lists;
    std::vector<CheckField> m_checks;
};
