#include "views/CustomizedCodeView.h"
#include "model/CustomCodes.h"
#include "model/DataItem.h"
#include "model/ProfileDocument.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

CCustomizedCodeView::CCustomizedCodeView(FormKind kind, CProfileDocument &document, int position,
                                         std::span<const LayoutEntry> table, QWidget *parent)
    : CBaseView(kind, document, position, table, parent)
{
}

void CCustomizedCodeView::SetRows(QLabel *title, int titleCaption, std::vector<Row> rows, int textLength,
                                  int invalidMessage)
{
    m_title = title;
    m_titleCaption = titleCaption;
    m_rows = std::move(rows);
    m_textLength = textLength;
    m_invalidMessage = invalidMessage;
    for (const Row &row : m_rows) {
        QLineEdit *field = row.field;
        // Only what the user types: the texts the form puts in itself are
        // neither filtered again nor a change of the profile.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            Document().SetModifiedFlag(true);
            Typed(field);
            field->setModified(true);
        });
    }
}

void CCustomizedCodeView::LoadRes()
{
    m_title->setText(LoadString(m_titleCaption));
    for (const Row &row : m_rows) {
        row.label->setText(LoadString(row.caption));
        row.field->setMaxLength(m_textLength);
    }
}

void CCustomizedCodeView::LoadData()
{
    for (const Row &row : m_rows)
        row.field->setEnabled(ShowStored(row));
}

bool CCustomizedCodeView::ShowStored(const Row &row)
{
    const QString name = CustomCodes::AttributeName(row.code);
    bool ok = false;
    qint64 value = 0;
    try {
        const CDataItem setting = Document().Element(QStringLiteral("setting"));
        if (!setting.IsEmpty() && setting.HasAttribute(name))
            value = setting.GetAttributeValue(name).toLongLong(&ok);
    } catch (const CTarnCPSException &) {
        // No setting element: nothing to show, nothing to edit.
    }
    row.field->setText(ok ? TextOf(value) : QString());
    return ok;
}

void CCustomizedCodeView::AfterStore(QLineEdit *, qint64)
{
}

const CCustomizedCodeView::Row *CCustomizedCodeView::RowOf(const QObject *field) const
{
    for (const Row &row : m_rows)
        if (row.field == field)
            return &row;
    return nullptr;
}

CCustomizedCodeView::Stored CCustomizedCodeView::StoreCode(const Row &row)
{
    const std::optional<qint64> value = ValueOf(row.field);
    if (!value)
        return Stored::No;
    try {
        const CDataItem setting = Document().Element(QStringLiteral("setting"));
        const EditResult result = StoreAttribute(setting, CustomCodes::AttributeName(row.code), *value);
        if (result.Succeeded()) {
            row.field->setModified(false);
            AfterStore(row.field, *value);
            return Stored::Yes;
        }
        // The rule script's refusal names the range already.
        if (result.messageId == m_invalidMessage)
            return Stored::NoAndTold;
    } catch (const CTarnCPSException &) {
    }
    return Stored::No;
}

void CCustomizedCodeView::Refuse(const Row &row, Stored outcome)
{
    if (outcome != Stored::NoAndTold)
        Document().Prompt().Tell(m_invalidMessage);
    // The entry stays, all of it selected, for the user to correct; it is
    // still pending, so leaving the field again tries it again.
    m_refocusing = row.field;
    RequestRefocus(row.field);
}

void CCustomizedCodeView::StoreOnLeaving(const Row &row)
{
    const Stored outcome = StoreCode(row);
    if (outcome != Stored::Yes)
        Refuse(row, outcome);
}

bool CCustomizedCodeView::CommitData()
{
    for (const Row &row : m_rows) {
        if (!row.field->isEnabled() || !row.field->isModified())
            continue;
        const Stored outcome = StoreCode(row);
        if (outcome != Stored::Yes) {
            Refuse(row, outcome);
            return false;
        }
    }
    return true;
}

void CCustomizedCodeView::OnEditFocusRequest(int message, int argument)
{
    CBaseView::OnEditFocusRequest(message, argument);
    if (message != RefocusRequest)
        return;
    m_refocusing = nullptr;
    if (const Row *row = RowOf(Control(argument))) {
        row->field->setFocus(Qt::OtherFocusReason);
        row->field->selectAll();
    }
}

bool CCustomizedCodeView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (const Row *row = RowOf(watched)) {
            // Stored only when the focus stays on the form: leaving the form
            // (for the tree, another window) leaves the entry to CommitData.
            QWidget *next = QApplication::focusWidget();
            const bool staysOnForm = next && next != row->field && (next == this || isAncestorOf(next));
            if (staysOnForm && next != m_refocusing && row->field->isModified()) {
                // After the focus change has completed: a message shown in
                // the middle of it would take the focus from both fields.
                const int code = row->code;
                QTimer::singleShot(0, this, [this, code] {
                    for (const Row &candidate : m_rows)
                        if (candidate.code == code && candidate.field->isModified())
                            StoreOnLeaving(candidate);
                });
            }
        }
    }
    return CBaseView::eventFilter(watched, event);
}
