#pragma once
#include "model/GeneralSettings.h"
#include "views/BaseView.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class GeneralSettingView;
}

class QCheckBox;
class QComboBox;
class QLineEdit;

// The radio-wide settings: the codeplug password with its confirmation, the
// power-up text, LEDs, factory-default protection, programming mode, battery
// save, backlight, transmit time-out timer, PL reverse burst, battery type,
// and on a repeater its station identification, identification mode, hang
// time, low-battery transmit time, alert tone and courtesy beep. Rows the
// model lacks are left out.
//
// Lists and boxes are written as they are chosen; a refusal shows "Invalid
// Value." and the control goes back to the profile. A text field is written
// when the focus moves on to another control of the form, or when the
// document asks the form to commit; a refusal shows the field's own message
// and gives it the focus back with the rejected text in it. The two password
// fields are written together, once both hold the same four digits (or both
// are empty).
class CGeneralSettingView : public CBaseView
{
    Q_OBJECT
public:
    CGeneralSettingView(CProfileDocument &document, int position, QWidget *parent = nullptr);
    ~CGeneralSettingView() override;

    bool CommitData() override;
    void OnEditFocusRequest(int message, int argument) override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A text field written when it is left: the power-up text, the station
    // identification, the hang time and the low-battery time.
    struct TextField
    {
        QLineEdit *field;
        const char *attribute;
        bool number;  // written as the number its digits give
        int message;  // shown when the profile does not take it
        bool pending; // typed into and not yet written
    };
    // What is shown on a refusal, for the re-focus request to act on.
    enum RefocusCode { None = 0, PasswordField = 1, ConfirmationField = 2, FirstTextField = 3 };

    // The lists and the settings whose entries they show.
    std::array<std::pair<QComboBox *, GeneralSetting>, 6> Lists() const;
    void ApplyRowRules();
    void ShowValues();
    void ShowChoices();
    bool Store(const char *element, const char *attribute, int value);
    void OnBacklightChosen(int choice);

    TextField *TextFieldOf(const QObject *watched);
    bool StoreText(TextField &text);
    void RefuseText(TextField &text);
    bool CommitTexts();

    void OnPasswordTyped(QLineEdit *field);
    void CheckPasswordsOnLeaving(bool confirmation, const QWidget *next);
    bool CommitPasswords();
    bool WritePassword(const QString &password);
    void TellAboutPasswords(int message, int refocus, bool emptyBoth);
    bool RefusesPaste(QObject *watched, QEvent *event) const;

    void Refocus(int code);
    QLineEdit *FieldOf(int code) const;

    std::unique_ptr<Ui::GeneralSettingView> m_ui;
    std::vector<TextField> m_texts;
    bool m_loaded = false;
    bool m_passwordPending = false;
    bool m_confirmationPending = false;
    // The password fields' checks on leaving them run once the user has typed
    // into one, and not while a message about them is shown and the focus
    // goes back: the message box takes the focus too.
    bool m_passwordCheck = false;
    int m_refocusCode = None;
    // The field being given the focus back: leaving another field for it
    // writes nothing, or two refused fields would take the focus in turns.
    QLineEdit *m_refocusing = nullptr;
};
