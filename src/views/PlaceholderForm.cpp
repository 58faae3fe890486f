/*
 * Builds a form that shows nothing but its title, in a bold band one and a half times the normal
 * font size, set over the form's own palette. Title() reads the text back from that label.
 */
#include "views/PlaceholderForm.h"
#include "views/FormColours.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderForm::CPlaceholderForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent)
    : CFormView(kind, document, position, parent)
    , m_title(new QLabel(this))
{
    setAutoFillBackground(true);
    setPalette(FormPalette(palette()));

    QString title = FormTitle(kind);
    // A channel form adds its position counted from one, so position 0 shows the title followed by
    // " 1".
    if (kind == FormKind::Channel)
        title += QStringLiteral(" %1").arg(position + 1);
    m_title->setText(title);
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    m_title->setPalette(FormBandPalette(m_title->palette()));
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_title->setFont(font);
    m_title->setMinimumHeight(32);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(m_title);
    // The stretch below the band keeps the title at the top however tall the form is.
    layout->addStretch(1);
}

QString CPlaceholderForm::Title() const
{
    return m_title->text();
}
