#pragma once
#include <QComboBox>

// A drop-down list that says when the user is about to open it, so that a
// form can put real entries in place of a placeholder first.
class CPopupComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        emit PopupAboutToShow();
        QComboBox::showPopup();
    }

signals:
    void PopupAboutToShow();
};
