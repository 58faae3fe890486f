#include "views/TarnCPSTreeView.h"
#include "model/ProfileQueries.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"
#include "views/UpdateHint.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTree, "tarncps.views.tree")

// The desktop library's resources (the tree's bitmap strip) are linked in
// statically; whoever uses them registers them, whether or not the
// application object has.
static void RegisterTreeResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// The strip holds 25 x 20 images on magenta, the colour that stays transparent.
constexpr int kIconWidth = 25;
constexpr int kIconHeight = 20;
constexpr QRgb kTransparentColour = 0xFF00FF;
// Images of the strip: 0-5 the fixed nodes (in node-type order), then these.
constexpr int kImageChannel = 6;
constexpr int kImageScanList = 7;
constexpr int kImageCustomizedPL = 8;
constexpr int kImageCustomizedDPL = 9;
constexpr int kImageChannelDisabled = 10;
// Icons are made for the radio's largest channel count up front; a profile
// with more channels gets icons for them too.
constexpr int kChannelIconPositions = 19;
constexpr int kChannelNumberPixels = 12;

// The radio shows at most eight characters of a channel name.
constexpr int kMaxChannelNameLength = 8;

bool IsTrue(const CDataItem &item, const QString &attribute)
{
    return !item.IsEmpty() && item.HasAttribute(attribute) && item.GetAttributeValue(attribute).toBool();
}

// Keeps the selection and the current node together: a move to another node
// is asked first, and a selection that leaves the current node out (what a
// mouse press does after a refused move) is dropped. A selection of several
// nodes with the current one among them (Ctrl or Shift) stands.
class CGuardedSelectionModel : public QItemSelectionModel
{
public:
    CGuardedSelectionModel(QAbstractItemModel *model, std::function<bool()> allow, QObject *parent)
        : QItemSelectionModel(model, parent)
        , m_allow(std::move(allow))
    {
    }

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        if (index != currentIndex() && !m_allow())
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (command.testFlag(QItemSelectionModel::Select) && !selection.isEmpty() && !selection.contains(currentIndex()))
            return;
        QItemSelectionModel::select(selection, command);
    }

private:
    std::function<bool()> m_allow;
};

// Restores a flag when a scope ends, however it ends.
class FlagScope
{
public:
    FlagScope(bool &flag, bool value)
        : m_flag(flag)
        , m_saved(flag)
    {
        m_flag = value;
    }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

} // namespace

// The label editor of channel nodes: at most eight characters, and the end
// of an edit goes to the tree, which asks the document instead of writing
// the label itself.
class CChannelLabelDelegate : public QStyledItemDelegate
{
public:
    explicit CChannelLabelDelegate(CTarnCPSTreeView *tree)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setMaxLength(kMaxChannelNameLength);
        m_tree->OnEditorCreated(editor, index);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_tree->OnLabelEdited(index, line->text());
    }

private:
    CTarnCPSTreeView *m_tree;
};

CTarnCPSTreeView::CTarnCPSTreeView(CProfileDocument &document, QWidget *parent)
    : QTreeWidget(parent)
    , m_document(document)
{
    RegisterTreeResources();
    m_strip.load(QStringLiteral(":/bitmaps/tree.png"));
    if (m_strip.isNull())
        qCWarning(lcTree) << "the tree's bitmap strip is missing; nodes are shown without pictures";

    setObjectName(QStringLiteral("TarnCPSTreeView"));
    setAccessibleName(tr("Navigation"));
    setColumnCount(1);
    setHeaderHidden(true);
    setIconSize(QSize(kIconWidth, kIconHeight));
    // Several channels may be selected (Ctrl and Shift with a click or the
    // arrow keys) for Copy; the form shows the current node.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // F2 and the Rename command start editing
    setItemDelegate(new CChannelLabelDelegate(this));

    // QTreeWidget listens only to the selection model it was made with; for
    // the guarded one, the items' selected state and the item signals are
    // kept up here.
    QItemSelectionModel *original = selectionModel();
    auto *guarded = new CGuardedSelectionModel(
        model(), [this] { return AllowSelectionMove(); }, this);
    setSelectionModel(guarded);
    delete original;
    connect(guarded, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                emit currentItemChanged(itemFromIndex(current), itemFromIndex(previous));
            });
    connect(guarded, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                for (const QModelIndex &index : deselected.indexes())
                    if (QTreeWidgetItem *item = itemFromIndex(index))
                        item->setSelected(false);
                for (const QModelIndex &index : selected.indexes())
                    if (QTreeWidgetItem *item = itemFromIndex(index))
                        item->setSelected(true);
                emit itemSelectionChanged();
            });

    connect(this, &QTreeWidget::currentItemChanged, this, &CTarnCPSTreeView::OnCurrentItemChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_built)
            UpdateCommandState();
    });
    connect(&m_document, &CProfileDocument::Changed, this, &CTarnCPSTreeView::OnDocumentChanged);
}

void CTarnCPSTreeView::SetCommitHandler(std::function<bool()> commit)
{
    m_commit = std::move(commit);
}

quint32 CTarnCPSTreeView::ItemValue(ProfileNode type, int position)
{
    return static_cast<quint32>(type) | (static_cast<quint32>(position) << 16);
}

quint32 CTarnCPSTreeView::CurrentItemValue() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, Qt::UserRole).toUInt() : 0;
}

// ---------------------------------------------------------------------------
// Building

QTreeWidgetItem *CTarnCPSTreeView::AddNode(QTreeWidgetItem *parent, const QString &label, quint32 value,
                                           const QIcon &icon)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, label);
    item->setData(0, Qt::UserRole, value);
    item->setIcon(0, icon);
    if (TypeOf(value) == ProfileNode::Channel)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void CTarnCPSTreeView::Build()
{
    m_built = false;
    QTreeWidgetItem *root = AddNodes();
    if (root)
        setCurrentItem(root);
    m_built = true;
    if (root)
        emit ItemSelected(CurrentItemValue());
    UpdateCommandState();

    if (root) {
        try {
            CDataItem profile = m_document.Root();
            SetWideBandCompanderMode(profile);
            if (!m_document.AreFrequenciesWithinLimits())
                m_document.Prompt().Tell(Msg::FrequencyOutOfRange);
        } catch (CTarnCPSException &e) {
            Report(e, "CTarnCPSTreeView::Build", __LINE__);
        }
        expandAll();
        scrollToItem(root);
    }
}

void CTarnCPSTreeView::Rebuild()
{
    // The node the dealer had selected stays selected, and its form stays
    // and reads the profile afresh; a channel that is gone gives way to the
    // last one there is, or to the Channels node.
    const quint32 before = CurrentItemValue();
    const int scrolled = verticalScrollBar()->value();
    m_built = false;
    QTreeWidgetItem *root = AddNodes();
    QTreeWidgetItem *keep = root;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toUInt() == before)
            keep = *it;
    if (TypeOf(before) == ProfileNode::Channel && keep == root && m_channelsNode)
        keep = m_channelsNode->childCount() > 0 ? m_channelsNode->child(m_channelsNode->childCount() - 1)
                                                : m_channelsNode;
    if (keep)
        setCurrentItem(keep);
    expandAll();
    verticalScrollBar()->setValue(scrolled);
    m_built = true;
    if (keep && CurrentItemValue() != before)
        emit ItemSelected(CurrentItemValue());
    UpdateCommandState();
}

QTreeWidgetItem *CTarnCPSTreeView::AddNodes()
{
    clear();
    m_channelsNode = nullptr;
    QTreeWidgetItem *root = nullptr;
    if (m_document.IsLoaded()) {
        try {
            root = AddNode(nullptr, LoadString(Msg::TreeRoot), ItemValue(ProfileNode::Radio), StripImage(0));
            const struct
            {
                ProfileNode type;
                int label;
            } fixed[] = {
                {ProfileNode::GeneralSettings, Msg::TreeGeneralSettings},
                {ProfileNode::AudioSettings, Msg::TitleAudioSettings},
                {ProfileNode::Buttons, Msg::TreeButtons},
                {ProfileNode::Frequencies, Msg::TreeRfFrequency},
                {ProfileNode::Channels, Msg::TreeChannels},
            };
            for (const auto &node : fixed) {
                QTreeWidgetItem *item = AddNode(root, LoadString(node.label), ItemValue(node.type),
                                                StripImage(static_cast<int>(node.type)));
                if (node.type == ProfileNode::Channels)
                    m_channelsNode = item;
            }

            // A channel's icon shows it disabled only where the model lets
            // channels be disabled at all.
            const int count = NumberOfChannels();
            const CDataItem channels = m_document.Element(QStringLiteral("channels"));
            const CDataItem limit = m_document.Element(QStringLiteral("limit"));
            const bool mayDisable = IsTrue(limit, QStringLiteral("disable_channel_enable"));
            m_disabledIcons.fill(false, std::max(kChannelIconPositions, count));
            for (int p = 0; p < m_disabledIcons.size() && p < channels.GetChildCount(); ++p)
                m_disabledIcons[p] = mayDisable && IsTrue(m_document.Channel(p), QStringLiteral("disable_channel"));
            for (int p = 0; p < count; ++p)
                AddNode(m_channelsNode, ChannelName(p), ItemValue(ProfileNode::Channel, p), ChannelIcon(p));

            const CDataItem &profile = m_document.Root();
            if (OffersScanList(profile))
                AddNode(root, LoadString(Msg::TreeScanList), ItemValue(ProfileNode::ScanList),
                        StripImage(kImageScanList));
            if (OffersCustomizedPL(profile))
                AddNode(root, LoadString(Msg::TitleCustomPl), ItemValue(ProfileNode::CustomizedPL),
                        StripImage(kImageCustomizedPL));
            if (OffersCustomizedDPL(profile))
                AddNode(root, LoadString(Msg::TitleCustomDpl), ItemValue(ProfileNode::CustomizedDPL),
                        StripImage(kImageCustomizedDPL));
        } catch (CTarnCPSException &e) {
            Report(e, "CTarnCPSTreeView::Build", __LINE__);
        }
    }
    return root;
}

int CTarnCPSTreeView::NumberOfChannels() const
{
    return ListedChannelCount(m_document.Root());
}

QString CTarnCPSTreeView::ChannelName(int position) const
{
    const CDataItem channel = m_document.Channel(position);
    return channel.IsEmpty() ? QString() : channel.GetAttributeValue(QStringLiteral("name")).toString();
}

QTreeWidgetItem *CTarnCPSTreeView::ChannelNode(int position) const
{
    if (!m_channelsNode || position < 0 || position >= m_channelsNode->childCount())
        return nullptr;
    return m_channelsNode->child(position);
}

void CTarnCPSTreeView::AddMissingChannelNodes()
{
    if (!m_channelsNode)
        return;
    const int count = NumberOfChannels();
    if (m_disabledIcons.size() < count)
        m_disabledIcons.resize(count);
    for (int p = m_channelsNode->childCount(); p < count; ++p)
        AddNode(m_channelsNode, ChannelName(p), ItemValue(ProfileNode::Channel, p), ChannelIcon(p));
    m_channelsNode->setExpanded(true);
}

void CTarnCPSTreeView::Relabel(int position)
{
    if (QTreeWidgetItem *node = ChannelNode(position)) {
        const QString name = ChannelName(position);
        if (node->text(0) != name)
            node->setText(0, name);
    }
}

void CTarnCPSTreeView::RefreshTreeNode(int count)
{
    if (!m_channelsNode)
        return;
    // Removing the selected node moves the selection; that is no choice of
    // the user's, and the caller shows the form of whatever is selected after.
    FlagScope quiet(m_built, false);
    try {
        while (m_channelsNode->childCount() > std::max(count, 0))
            delete m_channelsNode->takeChild(m_channelsNode->childCount() - 1);
        for (int p = 0; p < m_channelsNode->childCount(); ++p)
            Relabel(p);
    } catch (CTarnCPSException &e) {
        Report(e, "CTarnCPSTreeView::RefreshTreeNode", __LINE__);
    }
}

// ---------------------------------------------------------------------------
// Icons

// Every tree shows the same pictures, so they are made once and shared
// through the pixmap cache. Qt's icons keep what they have drawn in that
// cache under the picture's own key: fresh pictures for each window would
// leave entries behind with every profile window opened and closed, until the
// cache's limit (10 MB unless changed) is reached.
QPixmap CTarnCPSTreeView::StripImage(int index) const
{
    const QString key = QStringLiteral("tarncps-tree-%1-%2").arg(index).arg(m_strip.isNull() ? 0 : 1);
    QPixmap shared;
    if (QPixmapCache::find(key, &shared))
        return shared;
    shared = MakeStripImage(index);
    QPixmapCache::insert(key, shared);
    return shared;
}

QPixmap CTarnCPSTreeView::MakeStripImage(int index) const
{
    QImage image(kIconWidth, kIconHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!m_strip.isNull() && (index + 1) * kIconWidth <= m_strip.width()) {
        image = m_strip.copy(index * kIconWidth, 0, kIconWidth, kIconHeight).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == kTransparentColour)
                    line[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(image);
}

QIcon CTarnCPSTreeView::ChannelIcon(int position) const
{
    const bool disabled = position < m_disabledIcons.size() && m_disabledIcons[position];
    QFont number = font();
    number.setPixelSize(kChannelNumberPixels);
    const QString key = QStringLiteral("tarncps-tree-channel-%1-%2-%3-%4")
                            .arg(position)
                            .arg(disabled ? 1 : 0)
                            .arg(m_strip.isNull() ? 0 : 1)
                            .arg(number.key());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return QIcon(pixmap);
    pixmap = StripImage(disabled ? kImageChannelDisabled : kImageChannel);
    QPainter painter(&pixmap);
    painter.setFont(number);
    painter.setPen(disabled ? QColor(Qt::darkGray) : QColor(Qt::black));
    painter.drawText(QRect(0, 0, kIconWidth - 1, kIconHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(position + 1));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return QIcon(pixmap);
}

void CTarnCPSTreeView::ApplyChannelIcons()
{
    if (!m_channelsNode)
        return;
    for (int p = 0; p < m_channelsNode->childCount(); ++p)
        m_channelsNode->child(p)->setIcon(0, ChannelIcon(p));
}

void CTarnCPSTreeView::RefreshIcons()
{
    if (!m_channelsNode)
        return;
    try {
        // Once the tree is built, a channel's own flag is what its icon shows.
        m_disabledIcons.fill(false, std::max<qsizetype>(m_disabledIcons.size(), m_channelsNode->childCount()));
        for (int p = 0; p < m_disabledIcons.size(); ++p)
            m_disabledIcons[p] = IsTrue(m_document.Channel(p), QStringLiteral("disable_channel"));
    } catch (CTarnCPSException &e) {
        Report(e, "CTarnCPSTreeView::RefreshIcons", __LINE__);
    }
    ApplyChannelIcons();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Selection and command state

bool CTarnCPSTreeView::AllowSelectionMove()
{
    if (!m_built || !m_commit)
        return true;
    return m_commit();
}

void CTarnCPSTreeView::OnCurrentItemChanged()
{
    if (!m_built)
        return;
    emit ItemSelected(CurrentItemValue());
    UpdateCommandState();
}

void CTarnCPSTreeView::ReselectCurrent(quint32 before)
{
    {
        FlagScope quiet(m_built, false);
        if (!currentItem() && m_channelsNode)
            setCurrentItem(m_channelsNode);
        else if (currentIndex().isValid())
            selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    }
    if (m_built && (TypeOf(before) == ProfileNode::Channel || CurrentItemValue() != before))
        emit ItemSelected(CurrentItemValue());
}

void CTarnCPSTreeView::UpdateCommandState()
{
    bool add = false;
    bool remove = false;
    bool rename = false;
    if (currentItem()) {
        const quint32 value = CurrentItemValue();
        switch (TypeOf(value)) {
        case ProfileNode::Channels:
            add = m_document.CanAddChannel();
            break;
        case ProfileNode::Channel:
            remove = m_document.CanDeleteChannel(PositionOf(value));
            rename = true;
            break;
        default:
            break;
        }
    }
    const bool copy = !SelectedChannels().empty();
    const ProfileNode type = currentItem() ? TypeOf(CurrentItemValue()) : ProfileNode::Radio;
    const bool paste = type == ProfileNode::Channels || type == ProfileNode::Channel;
    SetCommandState(add, remove, rename, copy, paste);
}

void CTarnCPSTreeView::SetCommandState(bool add, bool remove, bool rename, bool copy, bool paste)
{
    if (add == m_canAdd && remove == m_canDelete && rename == m_canRename && copy == m_canCopy && paste == m_canPaste)
        return;
    m_canAdd = add;
    m_canDelete = remove;
    m_canRename = rename;
    m_canCopy = copy;
    m_canPaste = paste;
    emit CommandStateChanged();
}

bool CTarnCPSTreeView::SelectNode(ProfileNode type, int position)
{
    QTreeWidgetItem *node = nullptr;
    if (type == ProfileNode::Channel)
        node = ChannelNode(position) ? ChannelNode(position) : m_channelsNode;
    for (QTreeWidgetItemIterator it(this); !node && *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toUInt() == ItemValue(type))
            node = *it;
    if (!node)
        return false;
    setCurrentItem(node);
    return currentItem() == node;
}

std::vector<int> CTarnCPSTreeView::SelectedChannels() const
{
    std::vector<int> positions;
    for (const QTreeWidgetItem *item : selectedItems()) {
        const quint32 value = item->data(0, Qt::UserRole).toUInt();
        if (TypeOf(value) == ProfileNode::Channel)
            positions.push_back(PositionOf(value));
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

void CTarnCPSTreeView::SelectChannels(int first, int count)
{
    QTreeWidgetItem *current = ChannelNode(first);
    if (!current)
        return;
    setCurrentItem(current);
    if (currentItem() != current)
        return; // the shown form kept its refused entry
    QItemSelection selection;
    for (int p = first; p < first + count; ++p)
        if (QTreeWidgetItem *node = ChannelNode(p))
            selection.select(indexFromItem(node), indexFromItem(node));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags CTarnCPSTreeView::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    if (!event)
        return QItemSelectionModel::ClearAndSelect;
    return QTreeWidget::selectionCommand(index, event);
}

void CTarnCPSTreeView::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    UpdateCommandState();
}

void CTarnCPSTreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    // The tree's own context menu and label editor leave it the view the
    // commands act on.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (QWidget *next = QApplication::focusWidget(); next && isAncestorOf(next))
        return;
    SetCommandState(false, false, false, false, false);
}

void CTarnCPSTreeView::ClearCommandState()
{
    if (!hasFocus())
        SetCommandState(false, false, false, false, false);
}

void CTarnCPSTreeView::OnUpdate(QObject *, quint32 hint)
{
    if (UpdateHint::ActionOf(hint) == UpdateHint::Add)
        AddNewItem(UpdateHint::NodeTypeOf(hint));
}

// ---------------------------------------------------------------------------
// Item operations

void CTarnCPSTreeView::AddNewItem(int nodeType)
{
    if (nodeType != static_cast<int>(ProfileNode::Channels) || !m_channelsNode)
        return;
    if (!m_document.CanAddChannel())
        return;
    // The document announces the new channel, and the node is added then,
    // as for a channel added from any other view.
    const EditResult result = m_document.AddChannel();
    if (result.status != EditStatus::Stored)
        return;
    QTreeWidgetItem *node = ChannelNode(result.position);
    if (!node)
        return;
    UpdateCommandState();
    setCurrentItem(node);
    if (currentItem() == node)
        emit RenameRequested(result.position);
}

void CTarnCPSTreeView::DeleteSelectedItem()
{
    const quint32 value = CurrentItemValue();
    if (!currentItem() || TypeOf(value) != ProfileNode::Channel)
        return;
    // The document keeps the last enabled channel and asks about preset
    // buttons; what it deletes comes back as a change the tree follows.
    m_document.DeleteChannel(PositionOf(value));
}

void CTarnCPSTreeView::RenameSelectedItem()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || TypeOf(CurrentItemValue()) != ProfileNode::Channel || state() == QAbstractItemView::EditingState)
        return;
    scrollToItem(item);
    editItem(item, 0);
}

void CTarnCPSTreeView::OnEditorCreated(QLineEdit *editor, const QModelIndex &index)
{
    m_editor = editor;
    const QTreeWidgetItem *item = itemFromIndex(index);
    m_editedPosition = item ? PositionOf(item->data(0, Qt::UserRole).toUInt()) : -1;
}

void CTarnCPSTreeView::OnLabelEdited(const QModelIndex &index, const QString &text)
{
    if (m_commandCommitting)
        return;
    const QTreeWidgetItem *item = itemFromIndex(index);
    if (!item)
        return;
    const quint32 value = item->data(0, Qt::UserRole).toUInt();
    if (TypeOf(value) == ProfileNode::Channel)
        CommitChannelName(PositionOf(value), text);
}

bool CTarnCPSTreeView::CommitChannelName(int position, const QString &text)
{
    // A stored name comes back as a change and relabels the node; otherwise
    // the label was never touched, so it shows the old name again.
    return m_document.RenameChannel(position, text).Succeeded();
}

bool CTarnCPSTreeView::CommitLabelEdit()
{
    if (!m_editor || state() != QAbstractItemView::EditingState)
        return true;
    const QPointer<QLineEdit> editor = m_editor;
    bool stored = false;
    {
        FlagScope committing(m_commandCommitting, true);
        stored = CommitChannelName(m_editedPosition, editor->text());
    }
    // The edit ends either way, as it would once a message box had taken
    // the focus from it.
    if (editor && state() == QAbstractItemView::EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return stored;
}

// ---------------------------------------------------------------------------
// Keys and the context menu

namespace {

bool IsTreeCommandKey(const QKeyEvent *event)
{
    const QKeyCombination keys = event->keyCombination();
    return keys == QKeyCombination(Qt::ControlModifier, Qt::Key_A) || keys == QKeyCombination(Qt::Key_Delete)
           || keys == QKeyCombination(Qt::Key_F2);
}

} // namespace

bool CTarnCPSTreeView::event(QEvent *event)
{
    // With the focus here, Ctrl+A, Delete and F2 are the tree's, before any
    // window shortcut or the view's own select-all.
    if (event->type() == QEvent::ShortcutOverride && IsTreeCommandKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void CTarnCPSTreeView::keyPressEvent(QKeyEvent *event)
{
    if (!IsTreeCommandKey(event)) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_A: AddNewItem(static_cast<int>(TypeOf(CurrentItemValue()))); break;
    case Qt::Key_Delete: DeleteSelectedItem(); break;
    default: RenameSelectedItem(); break;
    }
}

void CTarnCPSTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    QTreeWidgetItem *item = byMouse ? itemAt(event->pos()) : currentItem();
    if (!item)
        return;
    if (item != currentItem())
        setCurrentItem(item);
    if (item != currentItem())
        return; // the form kept its node

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TreeContextMenu"));
    QAction *add = menu.addAction(LoadString(Msg::MenuAdd));
    QAction *remove = menu.addAction(LoadString(Msg::MenuDelete));
    QAction *rename = menu.addAction(LoadString(Msg::MenuRename));
    add->setEnabled(m_canAdd);
    remove->setEnabled(m_canDelete);
    rename->setEnabled(m_canRename);
    const QPoint at = byMouse ? event->globalPos() : viewport()->mapToGlobal(visualItemRect(item).center());
    QAction *chosen = menu.exec(at);
    if (chosen == add)
        AddNewItem(static_cast<int>(TypeOf(CurrentItemValue())));
    else if (chosen == remove)
        DeleteSelectedItem();
    else if (chosen == rename)
        RenameSelectedItem();
}

// ---------------------------------------------------------------------------
// Changes from the document

void CTarnCPSTreeView::OnDocumentChanged(const ProfileChange &change)
{
    if (change.kind == ProfileChange::Kind::Replaced) {
        Build();
        return;
    }
    if (change.kind == ProfileChange::Kind::Restored) {
        Rebuild();
        return;
    }
    if (change.node != ProfileNode::Channel || !m_channelsNode)
        return;
    try {
        switch (change.kind) {
        case ProfileChange::Kind::Added:
            AddMissingChannelNodes();
            UpdateCommandState();
            break;
        case ProfileChange::Kind::Deleted: {
            const quint32 before = CurrentItemValue();
            RefreshTreeNode(NumberOfChannels());
            ReselectCurrent(before);
            RefreshIcons();
            UpdateCommandState();
            break;
        }
        case ProfileChange::Kind::Renamed:
            Relabel(change.position);
            break;
        case ProfileChange::Kind::Attribute:
            if (change.attribute == QLatin1String("name"))
                Relabel(change.position);
            else if (change.attribute == QLatin1String("disable_channel"))
                RefreshIcons();
            UpdateCommandState();
            break;
        default:
            break;
        }
    } catch (CTarnCPSException &e) {
        Report(e, "CTarnCPSTreeView::OnDocumentChanged", __LINE__);
    }
}

void CTarnCPSTreeView::Report(CTarnCPSException &error, const char *operation, int line)
{
    error.AddCatchTrace(operation, line);
    qCWarning(lcTree).noquote() << error.Trace();
    m_document.Prompt().Tell(error.MessageId());
}
