#include "views/PlaceholderForm.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The title band of every form: white text on light blue.
constexpr QRgb kTitleBand = qRgb(192, 192, 255);

} // namespace

CPlaceholderForm::CPlaceholderForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent)
    : CFormView(kind, document, position, parent)
    , m_title(new QLabel(this))
{
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    setPalette(page);

    QString title = FormTitle(kind);
    if (kind == FormKind::Channel)
        title += QStringLiteral(" %1").arg(position + 1);
    m_title->setText(title);
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    QPalette band = m_title->palette();
    band.setColor(QPalette::Window, QColor(kTitleBand));
    band.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(band);
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_title->setFont(font);
    m_title->setMinimumHeight(32);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(m_title);
    layout->addStretch(1);
}

QString CPlaceholderForm::Title() const
{
    return m_title->text();
}
