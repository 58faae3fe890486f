/*
 * Builds the modal radio password prompt: a label, a masked entry held to kMaxDigits digits, and
 * localised OK and Cancel buttons wired to accept and reject. Ask constructs it on the stack, runs
 * it and hands back the typed text only when it was accepted.
 */
#include "app/AskPwdDlg.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CAskPwdDlg::CAskPwdDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kAppName);

    auto *prompt = new QLabel(LoadString(Msg::EnterPassword), this);
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("passwordEntry"));
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setMaxLength(kMaxDigits);
    // A paste is cut to four characters first and then refused whole unless
    // every character is a digit.
    m_entry->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxDigits)), m_entry));
    // With no context menu there is no menu paste; a keyboard paste still passes through the
    // length limit and the validator.
    m_entry->setContextMenuPolicy(Qt::NoContextMenu);
    m_entry->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhSensitiveData);
    prompt->setBuddy(m_entry);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LoadString(Msg::DialogOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadString(Msg::DialogCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_entry);
    layout->addWidget(buttons);
    // Focus goes to the entry so typing starts there without a click.
    m_entry->setFocus();
}

QString CAskPwdDlg::Entry() const
{
    return m_entry->text();
}

std::optional<QString> CAskPwdDlg::Ask(QWidget *parent)
{
    CAskPwdDlg dialog(parent);
    // Any result but Accepted, closing the window included, gives nullopt; an accepted entry may
    // still be empty, since the pattern allows zero digits.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Entry();
}
