#pragma once
#include "settings/DealerInfo.h"

#include <QDialog>

class CLimitedTextEdit;

// The Dealer Information dialog of the Edit menu: the dealer's three texts of
// the current language side by side (dealer information, notes, contact
// information), each at most 250 stored characters. OK writes all three and
// closes; a failed write shows its message and keeps the dialog open.
// Cancel writes nothing. The rules live in the core (DealerInfo.h); this
// only shows.
class CDealerInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // Reads the texts; when they cannot be shown, tells why through the
    // program's prompt and opens nothing. Otherwise runs the dialog.
    static void ShowDealerInfoDialog(QWidget *parent);

    void accept() override;

private:
    CDealerInfoDialog(const DealerTexts &texts, QWidget *parent);

    CLimitedTextEdit *m_left = nullptr;
    CLimitedTextEdit *m_middle = nullptr;
    CLimitedTextEdit *m_right = nullptr;
};
