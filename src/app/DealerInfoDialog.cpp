/*
 * Shows the dealer's three texts side by side in length-limited fields and writes them back on OK.
 * The static entry point reads the texts first and runs the modal dialog only when the read
 * reports no message. The fields are created in a loop that fills the three member pointers
 * through references. accept writes all three texts together and closes only when the write
 * returns zero.
 */
#include "app/DealerInfoDialog.h"
#include "app/LimitedTextEdit.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void CDealerInfoDialog::ShowDealerInfoDialog(QWidget *parent)
{
    const DealerInfoForDialog found = ReadDealerInfoForDialog();
    // A nonzero message id means the texts cannot be shown; the too-long case gets a warning icon,
    // and every other failure gets an error icon.
    if (found.messageId != 0) {
        AppPrompt().Tell(found.messageId, found.messageId == Msg::DealerInfoTooLong ? MB_ICONWARNING : MB_ICONERROR);
        return;
    }
    CDealerInfoDialog dialog(found.texts, parent);
    dialog.exec();
}

CDealerInfoDialog::CDealerInfoDialog(const DealerTexts &texts, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(LoadString(Msg::TitleDealerInfo));

    // Labels and fields are children of the dialog itself, so that each
    // field takes its accessible name from the label that is its buddy.
    auto *grid = new QGridLayout;
    // Each entry binds a reference to one member pointer, so assigning c.field in the loop fills
    // m_left, m_middle and m_right in that order, from left to right.
    const struct
    {
        int caption;
        const QString &text;
        CLimitedTextEdit *&field;
        const char *name;
    } columns[] = {
        {Msg::LabelDealerInfo, texts.left, m_left, "dealerInfoLeft"},
        {Msg::LabelNotes, texts.middle, m_middle, "dealerInfoMiddle"},
        {Msg::LabelContactInfo, texts.right, m_right, "dealerInfoRight"},
    };
    int column = 0;
    for (const auto &c : columns) {
        auto *label = new QLabel(LoadString(c.caption), this);
        // Each field is capped at kDealerInfoMaxChars, with the length counted by
        // DealerTextLength.
        c.field = new CLimitedTextEdit(kDealerInfoMaxChars, DealerTextLength, this);
        c.field->setObjectName(QLatin1String(c.name));
        // Tab moves to the next field instead of putting a tab character into the stored text.
        c.field->setTabChangesFocus(true);
        c.field->setPlainText(c.text);
        label->setBuddy(c.field);
        grid->addWidget(label, 0, column);
        grid->addWidget(c.field, 1, column);
        ++column;
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LoadString(Msg::DialogOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(LoadString(Msg::DialogCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    resize(720, 260);
}

void CDealerInfoDialog::accept()
{
    const int failure =
        WriteDealerInfo({m_left->toPlainText(), m_middle->toPlainText(), m_right->toPlainText()});
    // On a failed write the dialog stays open with the user's edits intact, so OK can be tried
    // again.
    if (failure != 0) {
        AppPrompt().Tell(failure, MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
