/*
 * Builds a self-deleting dialog that lists profile differences in a one-column tree, with a
 * summary label above it and a Close button below. Each run of consecutive differences that share
 * a place becomes one expanded group item, and each difference becomes a child line under it.
 * Every item, whether a group or a line, stores the difference's node and position in two item
 * data roles. Selecting any item emits NodeChosen with those two values. When there are no
 * differences, the tree is hidden and the window is made short.
 */
#include "app/CompareWindow.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The node is stored as an int and cast back to ProfileNode when the item is chosen.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;

// A line under its node: the field and both sides' texts ("Receive
// Frequency (MHz): 151.500000 → 151.625000"); for a channel or a frequency
// table row that only one side has, both sides' texts alone.
QString LineText(const ProfileDifference &difference)
{
    // An empty side is shown as the localized empty-value text, so neither side of the arrow is
    // ever blank.
    const auto shown = [](const QString &text) { return text.isEmpty() ? LoadString(Msg::DiffEmptyValue) : text; };
    const QString values = shown(difference.before) + QStringLiteral(" → ") + shown(difference.after);
    // An empty field marks a channel or table row that only one side has, so the line shows just
    // the two values.
    return difference.field.isEmpty() ? values : difference.field + QStringLiteral(": ") + values;
}

} // namespace

CCompareWindow::CCompareWindow(const QString &profile, const QString &other,
                               const std::vector<ProfileDifference> &differences, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareWindow"));
    setWindowTitle(FormatText(LoadString(Msg::CompareTitle), {profile, other}));
    setAttribute(Qt::WA_DeleteOnClose);

    m_summary = new QLabel(differences.empty() ? LoadString(Msg::CompareNoDifferences)
                                               : FormatText(LoadString(Msg::CompareCount), {QString::number(differences.size())}),
                           this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CompareList"));
    m_list->setAccessibleName(windowTitle());
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);

    // The differences come in the tree's order; a node's lines follow one
    // another, so a new group starts where the place changes.
    QTreeWidgetItem *group = nullptr;
    for (const ProfileDifference &difference : differences) {
        // Only the last group's text is compared, so two separate runs with the same place make
        // two groups. A group keeps the node and position of its first difference.
        if (!group || group->text(0) != difference.place) {
            group = new QTreeWidgetItem(m_list, {difference.place});
            group->setData(0, kNodeRole, static_cast<int>(difference.node));
            group->setData(0, kPositionRole, difference.position);
            group->setExpanded(true);
        }
        auto *line = new QTreeWidgetItem(group, {LineText(difference)});
        line->setData(0, kNodeRole, static_cast<int>(difference.node));
        line->setData(0, kPositionRole, difference.position);
        line->setToolTip(0, DifferenceText(difference));
    }
    // With nothing to list, only the summary and the Close button remain visible.
    m_list->setVisible(!differences.empty());
    // The item reported here is the newly current one, so both a group header and a line lead to
    // the same signal.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            emit NodeChosen(static_cast<ProfileNode>(current->data(0, kNodeRole).toInt()),
                            current->data(0, kPositionRole).toInt());
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(620, differences.empty() ? 120 : 460);
}

QString CCompareWindow::Summary() const
{
    return m_summary->text();
}
