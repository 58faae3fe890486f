#include "views/ScanView.h"
#include "model/DataItem.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"
#include "ui_ScanView.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The available list on the left, the members on the right; between them the
// buttons, which the layout counts with the right column.
constexpr LayoutEntry kLayout[] = {
    {1035, LayoutEntry::Title, LayoutEntry::Full},
    {1036, 0, LayoutEntry::Left},
    {1047, 0, LayoutEntry::Left},
    {1036, LayoutEntry::EndOfRun, LayoutEntry::Left},
    {1033, 0, LayoutEntry::Right},
    {1034, 0, LayoutEntry::Right},
    {1033, LayoutEntry::EndOfRun, LayoutEntry::Right},
    {1037, 0, LayoutEntry::Right},
    {1048, 0, LayoutEntry::Right},
};

const QString kInScanList = QStringLiteral("in_scanlist");

QStringList SelectedNames(const QTreeWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->isSelected())
            names << list->topLevelItem(row)->text(0);
    return names;
}

} // namespace

CScanView::CScanView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::ScanList, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::ScanView>())
{
    m_ui->setupUi(Page());
    for (QTreeWidget *list : {m_ui->availableList, m_ui->memberList}) {
        list->header()->setSectionsMovable(false);
        list->header()->setStretchLastSection(true);
        list->viewport()->installEventFilter(this);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { ClearOther(list); });
    }
    connect(m_ui->addButton, &QPushButton::clicked, this, [this] { Move(m_ui->availableList, true); });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] { Move(m_ui->memberList, false); });
}

CScanView::~CScanView() = default;

void CScanView::LoadRes()
{
    m_ui->title->setText(LoadString(Msg::TitleScanList));
    m_ui->availableLabel->setText(LoadString(Msg::LabelAvailableChannels));
    m_ui->membersLabel->setText(LoadString(Msg::LabelScanListMembers));
    m_ui->addButton->setText(LoadString(Msg::ButtonAddToScanList));
    m_ui->removeButton->setText(LoadString(Msg::ButtonRemoveFromScanList));
    for (QTreeWidget *list : {m_ui->availableList, m_ui->memberList})
        list->headerItem()->setText(0, LoadString(Msg::TitleChannels));
    // A list is not named by its label's buddy as a field is: screen readers
    // get the caption from here.
    m_ui->availableList->setAccessibleName(m_ui->availableLabel->text());
    m_ui->memberList->setAccessibleName(m_ui->membersLabel->text());
}

void CScanView::LoadData()
{
    ReadEntries();
    Fill();
    ApplyVisibleSetting(QStringLiteral("ScanList"));
    if (m_ui->availableList->topLevelItemCount() > 0)
        SelectRow(m_ui->availableList, std::nullopt);
    else if (m_ui->memberList->topLevelItemCount() > 0)
        SelectRow(m_ui->memberList, std::nullopt);
    UpdateButtons();
}

void CScanView::ReadEntries()
{
    m_committed.clear();
    try {
        const CDataItem setting = Document().Element(QStringLiteral("setting"));
        const int count = setting.GetAttributeValue(QStringLiteral("numberChannels")).toInt();
        for (int position = 0; position < count; ++position) {
            const CDataItem channel = Document().Channel(position);
            if (channel.IsEmpty())
                break;
            m_committed.push_back({channel.GetAttributeValue(QStringLiteral("name")).toString(),
                                   channel.GetAttributeValue(kInScanList).toBool(),
                                   channel.GetAttributeValue(QStringLiteral("disable_channel")).toBool()});
        }
    } catch (const CTarnCPSException &error) {
        // The lists show what was read before the fault.
        Document().Prompt().Tell(error.MessageId());
    }
    m_working = m_committed;
}

void CScanView::Fill()
{
    const QSignalBlocker quietAvailable(m_ui->availableList);
    const QSignalBlocker quietMembers(m_ui->memberList);
    m_ui->availableList->clear();
    m_ui->memberList->clear();
    for (const Entry &entry : m_committed) {
        if (entry.disabled)
            continue;
        QTreeWidget *list = entry.member ? m_ui->memberList : m_ui->availableList;
        new QTreeWidgetItem(list, QStringList{entry.name});
    }
}

void CScanView::UpdateButtons()
{
    m_ui->addButton->setEnabled(!m_ui->availableList->selectedItems().isEmpty());
    m_ui->removeButton->setEnabled(!m_ui->memberList->selectedItems().isEmpty());
}

void CScanView::SelectRow(QTreeWidget *list, const std::optional<QString> &name)
{
    QTreeWidgetItem *row = list->topLevelItem(0);
    if (name) {
        const QList<QTreeWidgetItem *> found = list->findItems(*name, Qt::MatchExactly);
        if (!found.isEmpty())
            row = found.front();
    }
    list->clearSelection();
    if (row) {
        list->setCurrentItem(row);
        row->setSelected(true);
        list->scrollToItem(row);
    }
}

void CScanView::ClearOther(QTreeWidget *list)
{
    // The clearing below changes the other list's selection in turn; that
    // change must not clear this one.
    if (!m_clearing) {
        m_clearing = true;
        QTreeWidget *other = list == m_ui->availableList ? m_ui->memberList : m_ui->availableList;
        other->clearSelection();
        m_clearing = false;
    }
    UpdateButtons();
}

void CScanView::Move(QTreeWidget *from, bool toMembers)
{
    QTreeWidget *to = from == m_ui->availableList ? m_ui->memberList : m_ui->availableList;
    const QStringList moving = SelectedNames(from);
    if (moving.isEmpty())
        return;
    for (Entry &entry : m_working)
        if (moving.contains(entry.name))
            entry.member = toMembers;

    // The row after the last one moved is selected afterwards.
    std::optional<QString> next;
    int last = -1;
    for (int row = 0; row < from->topLevelItemCount(); ++row)
        if (from->topLevelItem(row)->isSelected())
            last = row;
    if (QTreeWidgetItem *after = from->topLevelItem(last + 1))
        next = after->text(0);

    bool told = false;
    bool written = false;
    {
        // One move is one step to undo, however many channels it changes.
        const CProfileDocument::Step step(Document(), tr("Edit Scan List"));
        written = WriteMemberships(told);
    }
    if (!written) {
        if (!told)
            Document().Prompt().Tell(Msg::InvalidInputValue);
        // The channels written before the refusal keep their new membership:
        // the lists show what the profile now holds, the selection as it was.
        ReadEntries();
        Fill();
        const QSignalBlocker quiet(from);
        for (const QString &name : moving)
            for (QTreeWidgetItem *row : from->findItems(name, Qt::MatchExactly))
                row->setSelected(true);
        UpdateButtons();
        return;
    }

    m_committed = m_working;
    Fill();
    SelectRow(from, next);
    from->setFocus();
    if (from->topLevelItemCount() == 0 && to->topLevelItemCount() > 0) {
        SelectRow(to, std::nullopt);
        to->setFocus();
    }
    UpdateButtons();
}

bool CScanView::WriteMemberships(bool &told)
{
    told = false;
    try {
        // Entries are in channel position order; disabled channels are
        // written too, with the membership they keep.
        for (size_t position = 0; position < m_working.size(); ++position) {
            const CDataItem channel = Document().Channel(int(position));
            const QString name = channel.IsEmpty() ? QString() : channel.GetAttributeValue(QStringLiteral("name")).toString();
            if (name != m_working[position].name)
                return false; // the profile changed under the form; it is read again
            EditResult outcome;
            if (!WriteAttribute(channel, kInScanList, m_working[position].member ? 1 : 0, &outcome)) {
                told = outcome.status != EditStatus::Refused || outcome.messageId != 0;
                return false;
            }
        }
    } catch (const CTarnCPSException &) {
        return false;
    }
    return true;
}

bool CScanView::eventFilter(QObject *watched, QEvent *event)
{
    // The page's filter sees its children being added while the design is
    // set up, before the lists exist: only mouse input concerns them.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return CBaseView::eventFilter(watched, event);
    for (QTreeWidget *list : {m_ui->availableList, m_ui->memberList}) {
        if (watched != list->viewport())
            continue;
        if (type == QEvent::MouseButtonPress) {
            // A click anywhere in a list, on a row or not, leaves only that
            // list with a selection.
            m_clearing = true;
            (list == m_ui->availableList ? m_ui->memberList : m_ui->availableList)->clearSelection();
            m_clearing = false;
            UpdateButtons();
        } else {
            // The press before it has already made the selection.
            if (!list->selectedItems().isEmpty())
                Move(list, list == m_ui->availableList);
            return true;
        }
    }
    return CBaseView::eventFilter(watched, event);
}
