#pragma once
#include <QDialog>

#include <optional>

class QLineEdit;

// The radio password prompt: "Please enter the password:", a masked entry
// that takes digits only and at most four of them (typed or pasted; it has
// no context menu), OK and Cancel. Comparing the entry with the radio's
// password is the password gate's business.
class CAskPwdDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 4;

    explicit CAskPwdDlg(QWidget *parent = nullptr);

    QString Entry() const;

    // Runs the prompt: the entry on OK, nothing on Cancel.
    static std::optional<QString> Ask(QWidget *parent);

private:
    QLineEdit *m_entry = nullptr;
};
