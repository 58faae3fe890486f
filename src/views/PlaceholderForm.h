#pragma once
#include "views/FormView.h"

class QLabel;

// A form that shows only its title: the kind the tree selected, for the
// forms whose fields are not built yet.
class CPlaceholderForm : public CFormView
{
    Q_OBJECT
public:
    CPlaceholderForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent = nullptr);

    QString Title() const;

private:
    QLabel *m_title;
};
