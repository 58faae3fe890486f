#include "views/BaseView.h"
#include "views/FieldAccessible.h"
#include "views/FormColours.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "model/ScriptNode.h"
#include "settings/AppContext.h"
#include "settings/SettingDocuments.h"
#include "settings/XmlDocument.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <memory>

namespace {

// The band behind titles and section headings.
void SetBand(QWidget *control, const QFont &font)
{
    control->setFont(font);
    control->setAutoFillBackground(true);
    control->setPalette(FormBandPalette(control->palette()));
}

bool Shown(const QWidget *control)
{
    return control && !control->isHidden();
}

// A text as a label or button draws it: "&" marks the mnemonic, "&&" is one "&".
QString DrawnText(QString text, bool mnemonic)
{
    if (!mnemonic)
        return text;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width a control needs to show its text on one line: the text in the
// control's font, and what the control draws around it. 0 for a control
// without such a text (a field, a wrapping note, an empty caption).
int WidthForText(const QWidget *control)
{
    const QStyle *style = control->style();
    const int frame = control->width() - control->contentsRect().width();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        const QString text = DrawnText(label->text(), label->buddy() != nullptr);
        if (label->wordWrap() || text.trimmed().isEmpty() || label->textFormat() == Qt::RichText)
            return 0;
        return label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() + frame;
    }
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    if (!button || button->text().isEmpty())
        return 0;
    int around = frame;
    if (qobject_cast<const QCheckBox *>(button))
        around += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                  + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    else if (qobject_cast<const QRadioButton *>(button))
        around += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
                  + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    else
        around += style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                  + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull())
        around += button->iconSize().width() + 4;
    return button->fontMetrics().horizontalAdvance(DrawnText(button->text(), true)) + around;
}

} // namespace

CBaseView::CBaseView(FormKind kind, CProfileDocument &document, int position, std::span<const LayoutEntry> table,
                     QWidget *parent)
    : CFormView(kind, document, position, parent)
    , m_table(table.begin(), table.end())
    , m_scroll(new QScrollArea(this))
    , m_page(new QWidget)
{
    // A white page in a pane that scrolls when the form is larger than it.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_page);
    m_page->setObjectName(QStringLiteral("page"));
    InstallFormListAccessibility(kIdProperty);
    setPalette(FormPalette(palette()));
    for (QWidget *surface : {static_cast<QWidget *>(this), m_scroll->viewport(), m_page})
        surface->setAutoFillBackground(true);
    m_page->installEventFilter(this);
    // The width the form is laid out for is the viewport's. A form is made
    // hidden and sized before it is shown, and the scroll area sizes its
    // viewport only once it is shown itself: the layout follows the
    // viewport, not the form.
    m_scroll->viewport()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    connect(&document, &CProfileDocument::Changed, this, &CBaseView::OnDocumentChanged);
}

CBaseView::~CBaseView() = default;

void CBaseView::InitialUpdate()
{
    // The controls by their identifiers.
    for (QWidget *child : m_page->findChildren<QWidget *>()) {
        const QVariant id = child->property(kIdProperty);
        if (id.isValid())
            m_controls.insert(id.toInt(), child);
    }
    RecordRectangles();

    // Title and heading fonts: 12 point bold, and a little smaller, semi-bold.
    QFont title = font();
    title.setPointSizeF(12);
    title.setWeight(QFont::Bold);
    QFont heading = font();
    heading.setPixelSize(qMax(1, 12 * logicalDpiY() / 80));
    heading.setWeight(QFont::DemiBold);
    for (const LayoutEntry &entry : m_table) {
        QWidget *control = Control(entry.id);
        if (!control)
            continue;
        if (entry.role == LayoutEntry::Title)
            SetBand(control, title);
        else if (entry.role == LayoutEntry::Heading)
            SetBand(control, heading);
        control->installEventFilter(this);
    }
    if (QWidget *titleControl = m_table.empty() ? nullptr : Control(m_table.front().id))
        titleControl->setFocusPolicy(Qt::ClickFocus);

    LoadRes();
    ReadBack();
    m_initialised = true;
    CollapseAndLayOut();
    const QStringList unnamed = ControlsWithoutAccessibleName();
    if (!unnamed.isEmpty())
        qWarning("%s: controls without an accessible name: %s", qPrintable(FormPageName(Kind())),
                 qPrintable(unnamed.join(QLatin1Char(' '))));
}

QWidget *CBaseView::Control(int id) const
{
    return m_controls.value(id).data();
}

QRect CBaseView::GetCtrlRect(int id) const
{
    const QWidget *control = Control(id);
    return control ? control->geometry() : QRect();
}

void CBaseView::RecordRectangles()
{
    for (const LayoutEntry &entry : m_table)
        if (const QWidget *control = Control(entry.id); control && !m_initialRects.contains(entry.id))
            m_initialRects.insert(entry.id, control->geometry());
}

std::vector<LayoutItem> CBaseView::CurrentItems() const
{
    std::vector<LayoutItem> items = FormLayout::ItemsOf(m_table);
    std::vector<FormLayout::TextWidth> widths;
    for (LayoutItem &item : items) {
        item.rect = m_initialRects.value(item.id);
        const QWidget *control = Control(item.id);
        item.hidden = !control || control->isHidden();
        if (!item.hidden)
            if (const int needed = WidthForText(control); needed > 0)
                widths.push_back({item.id, needed});
    }
    // The texts of the language in use may need more room than the design
    // gives them (German captions are often longer than the English).
    FormLayout::MakeRoomForTexts(items, widths);
    return items;
}

void CBaseView::ApplyRectangles(const std::vector<LayoutItem> &items)
{
    for (const LayoutItem &item : items)
        if (item.role != LayoutEntry::EndOfRun)
            if (QWidget *control = Control(item.id))
                control->setGeometry(item.rect);
}

void CBaseView::CollapseAndLayOut()
{
    if (!m_initialised)
        return;
    // Always from the designed places: the form may be laid out again after
    // rows were hidden or shown, and the moves must not add up.
    std::vector<LayoutItem> items = CurrentItems();
    FormLayout::CollapseHiddenRows(items);
    PlaceControls(items);
    FormLayout::LayOut(items, m_scroll->viewport()->width());
    ApplyRectangles(items);
    const QSize extent = FormLayout::ScrollExtent(items);
    m_page->resize(qMax(extent.width(), m_scroll->viewport()->width()),
                   qMax(extent.height(), m_scroll->viewport()->height()));
    m_page->update();
}

void CBaseView::LayOut()
{
    if (!m_initialised || width() == 0)
        return;
    m_scroll->horizontalScrollBar()->setValue(0);
    m_scroll->verticalScrollBar()->setValue(0);
    CollapseAndLayOut();
}

void CBaseView::resizeEvent(QResizeEvent *event)
{
    CFormView::resizeEvent(event);
    // The viewport's resize that follows lays the form out.
    m_scroll->setGeometry(rect());
}

void CBaseView::ApplyVisibleSetting(const QString &pageName)
{
    const PageVisibility visibility = PageVisibilityFor(Document().Root(), pageName);
    for (const int id : visibility.hidden)
        if (QWidget *control = Control(id))
            control->hide();
    // A control the page does not list is never shown.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        if (!visibility.listed.contains(it.key()) && it.value())
            it.value()->hide();
    CollapseAndLayOut();
}

QString CBaseView::AccessibleName(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    // A list is named by the label that points at it: without one, Qt would
    // name it by its selected entry on this platform.
    if (qobject_cast<QComboBox *>(control)) {
        for (const auto &[label, relation] : accessible->relations(QAccessible::Label)) {
            Q_UNUSED(relation);
            if (const QString name = label->text(QAccessible::Name).trimmed(); !name.isEmpty())
                return name;
        }
        return {};
    }
    return accessible->text(QAccessible::Name).trimmed();
}

QStringList CBaseView::ControlsWithoutAccessibleName() const
{
    QStringList missing;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QWidget *control = it.value();
        if (!Shown(control) || qobject_cast<QLabel *>(control) || control->focusPolicy() == Qt::NoFocus)
            continue;
        if (AccessibleName(control).isEmpty())
            missing << QString::number(it.key());
    }
    return missing;
}

void CBaseView::ShowHelpPage(int controlId)
{
    QString page;
    CAppContext::Instance().Settings().GetHelpPageName(HelpFormName(), QString::number(controlId), page);
    QString address;
    if (!page.isEmpty()) {
        const QString file = page.section(QLatin1Char('#'), 0, 0);
        const QString anchor = page.section(QLatin1Char('#'), 1);
        QUrl url = QUrl::fromLocalFile(GetHelpFilePath() + QLatin1Char('/') + file);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        address = url.toString();
    }
    if (address == m_shownHelpPage)
        return;
    m_shownHelpPage = address;
    emit HelpPageRequested(address);
}

void CBaseView::FilterNumericInput(QLineEdit *field, bool allowDecimal, int characterClass)
{
    const FilteredText filtered = FilterNumericText(field->text(), field->cursorPosition(), allowDecimal,
                                                    characterClass, CAppContext::Instance().DecimalSeparator());
    if (!filtered.changed)
        return;
    const QSignalBlocker quiet(field);
    field->setText(filtered.text);
    field->setCursorPosition(filtered.caret);
}

bool CBaseView::WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                               EditResult *outcome)
{
    const EditResult result = StoreAttribute(item, name, value);
    if (outcome)
        *outcome = result;
    if (!result.Succeeded())
        ReadBack();
    return result.Succeeded();
}

bool CBaseView::WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                               const WriteOptions &options)
{
    const EditResult result = StoreAttribute(item, name, value, options);
    if (!result.Succeeded())
        ReadBack();
    return result.Succeeded();
}

EditResult CBaseView::StoreAttribute(const CDataItem &item, const QString &name, const QVariant &value)
{
    return StoreAttribute(item, name, value, WriteOptions{});
}

EditResult CBaseView::StoreAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                                     const WriteOptions &options)
{
    // The form's own write comes back as a change of the document: the
    // controls already show it, so it is not read back meanwhile.
    const bool wasReading = m_reading;
    m_reading = true;
    const EditResult result = Document().WriteAttribute(item, name, value, options);
    m_reading = wasReading;
    return result;
}

void CBaseView::ReadBack()
{
    const bool wasReading = m_reading;
    m_reading = true;
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const QPointer<QWidget> &control : std::as_const(m_controls))
        if (control)
            quiet.push_back(std::make_unique<QSignalBlocker>(control.data()));
    LoadData();
    m_reading = wasReading;
}

void CBaseView::OnDocumentChanged(const ProfileChange &)
{
    if (m_reading || !m_initialised)
        return;
    ReadBack();
    CollapseAndLayOut();
}

void CBaseView::OnEditFocusRequest(int message, int)
{
    Q_UNUSED(message);
}

void CBaseView::OnRenameRequest(int nodeType)
{
    OnEditFocusRequest(RenameRequest, nodeType);
}

void CBaseView::RequestRefocus(QWidget *field)
{
    QPointer<QWidget> target(field);
    const int id = field ? field->property(kIdProperty).toInt() : 0;
    QTimer::singleShot(0, this, [this, target, id] {
        if (target)
            target->setFocus();
        OnEditFocusRequest(RefocusRequest, id);
    });
}

void CBaseView::focusInEvent(QFocusEvent *event)
{
    CFormView::focusInEvent(event);
    // The form passes the focus on to its title.
    if (QWidget *title = m_table.empty() ? nullptr : Control(m_table.front().id))
        title->setFocus(event->reason());
}

bool CBaseView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        LayOut();
        return false;
    }
    if (watched == m_page && event->type() == QEvent::MouseButtonPress) {
        // A click on an empty part of the form takes the focus from the field
        // being edited, which then stores its entry.
        if (QWidget *title = m_table.empty() ? nullptr : Control(m_table.front().id))
            title->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *control = qobject_cast<QWidget *>(watched)) {
            const QVariant id = control->property(kIdProperty);
            if (id.isValid())
                ShowHelpPage(id.toInt());
        }
    }
    return CFormView::eventFilter(watched, event);
}
