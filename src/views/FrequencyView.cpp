/*
 * Shows the profile's frequency table as a list and lets the user add a frequency, edit the
 * highlighted one or delete the highlighted ones through entry controls below it. In Viewing the
 * list is live and the controls mirror the shown row; Adding and Editing disable the list and turn
 * the buttons into Save and Cancel. Each change goes to the document, which may refuse it, while
 * m_ownEdit keeps the form's own changes from reaching the base view's change handling. The shown
 * row and scroll position are kept in the document, so a reload or a Cancel returns to them.
 */
#include "views/FrequencyView.h"
#include "model/DataItem.h"
#include "model/FrequencyTexts.h"
#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "ui_FrequencyView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

constexpr LayoutEntry kLayout[] = {
    {1069, LayoutEntry::Title, 0}, {1041, 0, 0}, {1065, 0, 0}, {1066, 0, 0}, {1067, 0, 0},
    {1070, 0, 0}, {1073, 0, 0}, {1071, 0, 0}, {1063, 0, 0}, {1072, 0, 0}, {1064, 0, 0},
    {1074, 0, 0}, {1068, 0, 0},
};

// Column order; the compander column exists only while the compander control is shown, so SetRow
// checks the column count before filling it.
enum Column { IndexColumn, FrequencyColumn, BandwidthColumn, PowerColumn, CompanderColumn };

// The compander list's positions.
constexpr int kOnPosition = 0;
constexpr int kOffPosition = 1;

quint32 Attribute(const CDataItem &item, const char *name)
{
    return item.GetAttributeValue(QLatin1String(name)).toUInt();
}

} // namespace

CFrequencyView::CFrequencyView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::RFFrequency, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::FrequencyView>())
{
    m_ui->setupUi(Page());
    QTableWidget *list = m_ui->list;
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    // Tab and Shift+Tab move on to the next control, as everywhere else on
    // the form; the arrow keys move within the table.
    list->setTabKeyNavigation(false);
    // Per-item scrolling makes the vertical scroll bar's value the index of the first visible row,
    // which TopRow reports and the stored scroll position holds.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideRight);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_listViewport = list->viewport();
    // Clicks on cells reach the viewport rather than the table, so the viewport is watched for the
    // release that may leave no row highlighted.
    m_listViewport->installEventFilter(this);

    connect(m_ui->addButton, &QPushButton::clicked, this, &CFrequencyView::OnAddOrSave);
    connect(m_ui->editButton, &QPushButton::clicked, this, &CFrequencyView::OnEditOrSave);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CFrequencyView::OnBnClickedFreqDel);
    connect(list, &QTableWidget::itemSelectionChanged, this, &CFrequencyView::OnSelectionChanged);
    connect(m_ui->frequency, &QLineEdit::textChanged, this, &CFrequencyView::OnFrequencyEdited);
    // activated comes only from the user's choice, so ShowRow's own setCurrentIndex never runs the
    // compander rule; textChanged comes from both, hence the m_filling check.
    connect(m_ui->bandwidth, &QComboBox::activated, this, &CFrequencyView::OnBandwidthChosen);
}

CFrequencyView::~CFrequencyView() = default;

void CFrequencyView::LoadRes()
{
    m_ui->title->setText(LoadString(Msg::TitleRfFrequency));
    m_ui->list->setAccessibleName(LoadString(Msg::TitleRfFrequency));
    m_ui->frequencyLabel->setText(LoadString(Msg::LabelFrequencyMHz));
    m_ui->bandwidthLabel->setText(LoadString(Msg::LabelBandwidth));
    m_ui->powerLabel->setText(LoadString(Msg::LabelPowerLevel));
    m_ui->companderLabel->setText(LoadString(Msg::LabelCompander));
    // Positions 0 to 3 in both lists equal the stored class values, which EnteredValues writes
    // back as the list index.
    for (int value = 0; value < 4; ++value) {
        m_ui->bandwidth->addItem(BandwidthText(value));
        m_ui->power->addItem(PowerLevelText(value));
    }
    m_ui->compander->addItem(CompanderText(kCompanderOn));
    m_ui->compander->addItem(CompanderText(kCompanderOff));
}

void CFrequencyView::LoadData()
{
    // Applied before the rows are read, because LoadListData adds the compander column only when
    // the compander control is not hidden by then.
    ApplyVisibleSetting(QStringLiteral("Frequency"));
    LoadListData();
    QTableWidget *list = m_ui->list;
    // The stored row kept within the list: with 5 rows a stored 9 becomes 4; an empty list gives
    // 0, which ShowRow treats as no row.
    const int row = std::clamp(Document().FrequencyRow(), 0, std::max(0, list->rowCount() - 1));
    RestoreScroll();
    m_mode = Mode::Viewing;
    if (list->rowCount() > 0) {
        // Blocked so this selection does not run OnSelectionChanged and store a position over the
        // one just restored; ShowRow follows explicitly.
        const QSignalBlocker quiet(list->selectionModel());
        list->selectionModel()->setCurrentIndex(list->model()->index(row, IndexColumn),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ShowRow(row);
    EnterViewing();
}

void CFrequencyView::OnDocumentChanged(const ProfileChange &change)
{
    // This form's own adds, edits and deletes show themselves; a change from
    // elsewhere (a channel, a radio read into the profile) is read afresh and
    // drops an unsaved entry.
    if (!m_ownEdit)
        CBaseView::OnDocumentChanged(change);
}

// Rebuilds every row from the document's frequencies element in child order; headers and column
// count are redone too, so a compander control hidden or shown since the last load takes effect.
void CFrequencyView::LoadListData()
{
    QTableWidget *list = m_ui->list;
    const QSignalBlocker quiet(list);
    const bool compander = CompanderColumnShown();
    QStringList headers{LoadString(Msg::ColumnIndex), LoadString(Msg::LabelFrequencyMHz),
                        LoadString(Msg::LabelBandwidth), LoadString(Msg::LabelPowerLevel)};
    if (compander)
        headers << LoadString(Msg::LabelCompander);
    list->clear();
    list->setColumnCount(int(headers.size()));
    list->setHorizontalHeaderLabels(headers);
    const CDataItem frequencies = Document().Element(QStringLiteral("frequencies"));
    const int count = frequencies.GetChildCount();
    list->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        CDataItem frequency;
        frequencies.GetChildByIndex(row, frequency);
        SetRow(row, Attribute(frequency, "freq"), int(Attribute(frequency, "bandwidth")),
               int(Attribute(frequency, "power_level")), int(Attribute(frequency, "compander_lle_mode")));
    }
    SizeColumns();
}

void CFrequencyView::SetRow(int row, quint32 hertz, int bandwidth, int power, int compander)
{
    QTableWidget *list = m_ui->list;
    QStringList texts{QString::asprintf("%d", row + 1), MegahertzText(hertz), BandwidthCellText(bandwidth),
                      PowerLevelCellText(power)};
    // The tooltips carry the full class texts that the entry lists hold, which ShowRow matches;
    // the cells show the shorter wording.
    QStringList tips{texts[0], texts[1], BandwidthText(bandwidth), PowerLevelText(power)};
    if (list->columnCount() > CompanderColumn) {
        texts << CompanderText(compander);
        tips << texts.back();
    }
    for (int column = 0; column < texts.size(); ++column) {
        auto *cell = new QTableWidgetItem(texts[column]);
        cell->setToolTip(tips[column]);
        list->setItem(row, column, cell);
    }
}

bool CFrequencyView::CompanderColumnShown() const
{
    return !m_ui->compander->isHidden();
}

void CFrequencyView::SizeColumns()
{
    // The index and the frequency take what their texts need; the class
    // texts are long and share the rest (the compander's short ones less).
    QTableWidget *list = m_ui->list;
    // Example with an 800-pixel viewport and the compander shown: index min(50, 100) = 50;
    // frequency the wider of sample-plus-24 and heading, capped at 200, say 104; compander
    // max(100, 100) = 100; the rest, 800 - 50 - 104 - 100 = 546, gives 273 each to bandwidth and
    // power.
    const int width = list->viewport()->width();
    const int index = std::min(50, width / 8);
    // The frequency column is as wide as its numbers or its heading, whichever
    // is wider (the heading's text depends on the language).
    const QString heading = list->horizontalHeaderItem(FrequencyColumn)
                                ? list->horizontalHeaderItem(FrequencyColumn)->text()
                                : QString();
    const int headingWidth = list->horizontalHeader()->fontMetrics().horizontalAdvance(heading)
                             + 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list) + 8;
    const int frequency = std::min(
        std::max(list->fontMetrics().horizontalAdvance(QStringLiteral("0000.000000")) + 24, headingWidth), width / 4);
    list->setColumnWidth(IndexColumn, index);
    list->setColumnWidth(FrequencyColumn, frequency);
    const int companderWidth = CompanderColumnShown() ? std::max(100, width / 8) : 0;
    const int rest = std::max(0, width - index - frequency - companderWidth);
    list->setColumnWidth(BandwidthColumn, rest / 2);
    // Power takes what the halving leaves, so an odd rest of 545 splits into 272 and 273.
    list->setColumnWidth(PowerColumn, rest - rest / 2);
    if (CompanderColumnShown())
        list->setColumnWidth(CompanderColumn, companderWidth);
}

void CFrequencyView::resizeEvent(QResizeEvent *event)
{
    CBaseView::resizeEvent(event);
    SizeColumns();
}

// ---- modes ----

void CFrequencyView::EnterViewing()
{
    // Add follows the document's CanAddFrequency, Edit and Delete need a highlighted row, and the
    // entry controls only display the shown row.
    m_mode = Mode::Viewing;
    const bool anySelected = !SelectedRows().isEmpty();
    m_ui->addButton->setText(LoadString(Msg::ButtonAdd));
    m_ui->editButton->setText(LoadString(Msg::ButtonEdit));
    m_ui->deleteButton->setText(LoadString(Msg::ButtonDelete));
    m_ui->addButton->setEnabled(Document().CanAddFrequency());
    m_ui->editButton->setEnabled(anySelected);
    m_ui->deleteButton->setEnabled(anySelected);
    m_ui->list->setEnabled(true);
    for (QWidget *entry : {static_cast<QWidget *>(m_ui->frequency), static_cast<QWidget *>(m_ui->bandwidth),
                           static_cast<QWidget *>(m_ui->power), static_cast<QWidget *>(m_ui->compander)})
        entry->setEnabled(false);
}

// Only the mode's own button stays enabled, now labelled Save, and Delete becomes Cancel; the list
// is disabled so the selection cannot move during the entry.
void CFrequencyView::EnterEntry(Mode mode)
{
    m_mode = mode;
    m_ui->addButton->setText(LoadString(mode == Mode::Adding ? Msg::ButtonSave : Msg::ButtonAdd));
    m_ui->editButton->setText(LoadString(mode == Mode::Editing ? Msg::ButtonSave : Msg::ButtonEdit));
    m_ui->deleteButton->setText(LoadString(Msg::ButtonCancel));
    m_ui->addButton->setEnabled(mode == Mode::Adding);
    m_ui->editButton->setEnabled(mode == Mode::Editing);
    m_ui->deleteButton->setEnabled(true);
    m_ui->list->setEnabled(false);
    m_ui->frequency->setEnabled(true);
    m_ui->bandwidth->setEnabled(true);
    m_ui->power->setEnabled(true);
    m_shownBandwidth = m_ui->bandwidth->currentText();
    ApplyBandwidthRule(false);
    m_ui->frequency->setFocus();
}

void CFrequencyView::ApplyBandwidthRule(bool userChanged)
{
    const QString chosen = m_ui->bandwidth->currentText();
    if (chosen == BandwidthText(kBandwidth25Only)) {
        m_ui->compander->setCurrentIndex(kOffPosition);
        m_ui->compander->setEnabled(false);
    } else {
        m_ui->compander->setEnabled(m_mode != Mode::Viewing);
        // Only a new choice by the user changes the compander: kBandwidthSelectable25 turns it
        // off, any other bandwidth turns it on; choosing the shown text again keeps the user's
        // setting.
        if (userChanged && chosen != m_shownBandwidth)
            m_ui->compander->setCurrentIndex(chosen == BandwidthText(kBandwidthSelectable25) ? kOffPosition
                                                                                             : kOnPosition);
    }
    m_shownBandwidth = chosen;
}

// ---- the list ----

QList<int> CFrequencyView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_ui->list->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CFrequencyView::ShownRow() const
{
    // The current row when it is highlighted; otherwise the first row that
    // is (the keyboard's Ctrl+arrows move the current row alone).
    const int current = m_ui->list->currentRow();
    const QList<int> selected = SelectedRows();
    if (selected.contains(current))
        return current;
    // Example: rows 2 and 4 highlighted and the current row moved to 6 with Ctrl+Down gives 2; a
    // current row of 4 gives 4.
    return selected.isEmpty() ? -1 : selected.front();
}

int CFrequencyView::TopRow() const
{
    return m_ui->list->verticalScrollBar()->value();
}

void CFrequencyView::RestoreScroll()
{
    // The list knows how far it scrolls only once it is laid out.
    const int scroll = Document().FrequencyScroll();
    m_ui->list->verticalScrollBar()->setValue(scroll);
    // Set now and again once pending layout has run, since before then the scroll bar's range may
    // be too short and setValue would cut the value back.
    QTimer::singleShot(0, this, [this, scroll] { m_ui->list->verticalScrollBar()->setValue(scroll); });
}

void CFrequencyView::StorePosition()
{
    Document().SetFrequencyPosition(std::max(0, ShownRow()), TopRow());
}

// Makes row the only highlighted and current row and scrolls to it; in Viewing the selection
// change runs OnSelectionChanged, which stores the position and fills the entry controls.
void CFrequencyView::SelectRow(int row)
{
    QTableWidget *list = m_ui->list;
    if (row < 0 || row >= list->rowCount())
        return;
    // Straight to the selection model: the list's own selection commands
    // would follow the keyboard modifiers still held (Ctrl toggles).
    list->selectionModel()->setCurrentIndex(list->model()->index(row, IndexColumn),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollToItem(list->item(row, IndexColumn));
}

void CFrequencyView::OnSelectionChanged()
{
    // While adding or editing, selection changes such as Add's clearSelection must neither store a
    // position nor overwrite the entry.
    if (m_mode != Mode::Viewing)
        return;
    StorePosition();
    ShowRow(ShownRow());
    const bool anySelected = !SelectedRows().isEmpty();
    m_ui->editButton->setEnabled(anySelected);
    m_ui->deleteButton->setEnabled(anySelected);
}

bool CFrequencyView::eventFilter(QObject *watched, QEvent *event)
{
    // A click that leaves no row selected selects the first row in sight
    // (looked at once the list has handled the click).
    if (watched == m_listViewport && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, [this] {
            if (m_mode == Mode::Viewing && m_ui->list->rowCount() > 0 && SelectedRows().isEmpty())
                SelectRow(TopRow());
        });
    return CBaseView::eventFilter(watched, event);
}

void CFrequencyView::ShowRow(int row)
{
    m_filling = true;
    const CDataItem frequency = Document().Frequency(row);
    // An out-of-range row, such as -1 with nothing highlighted, clears only the frequency; the
    // three lists keep their last choice.
    if (row < 0 || row >= m_ui->list->rowCount()) {
        m_ui->frequency->clear();
    } else {
        m_ui->frequency->setText(MegahertzText(Attribute(frequency, "freq")));
        // The lists hold the classes' full texts, as the cells' tooltips do
        // (the cells show a shorter wording).
        m_ui->bandwidth->setCurrentIndex(m_ui->bandwidth->findText(m_ui->list->item(row, BandwidthColumn)->toolTip()));
        m_ui->power->setCurrentIndex(m_ui->power->findText(m_ui->list->item(row, PowerColumn)->toolTip()));
        m_ui->compander->setCurrentIndex(Attribute(frequency, "compander_lle_mode") == kCompanderOff ? kOffPosition
                                                                                                       : kOnPosition);
    }
    m_shownBandwidth = m_ui->bandwidth->currentText();
    m_filling = false;
}

// ---- the entry controls ----

void CFrequencyView::OnFrequencyEdited()
{
    if (m_filling)
        return;
    QLineEdit *field = m_ui->frequency;
    const FilteredText filtered =
        FilterFrequencyText(field->text(), field->cursorPosition(), CAppContext::Instance().DecimalSeparator());
    if (!filtered.changed)
        return;
    const QSignalBlocker quiet(field);
    field->setText(filtered.text);
    field->setCursorPosition(filtered.caret);
}

void CFrequencyView::OnBandwidthChosen(int)
{
    ApplyBandwidthRule(true);
}

CFrequencyView::Entry CFrequencyView::EnteredValues() const
{
    // A text that is no frequency goes to the rule script as 0, which it
    // refuses with its own message.
    return {HertzFromMegahertzText(m_ui->frequency->text()).value_or(0), quint32(m_ui->bandwidth->currentIndex()),
            quint32(m_ui->power->currentIndex()),
            quint32(m_ui->compander->currentIndex() == kOffPosition ? kCompanderOff : kCompanderOn)};
}

// ---- the buttons ----

void CFrequencyView::OnAddOrSave()
{
    QTableWidget *list = m_ui->list;
    // In Viewing the button is Add: the position is stored for Cancel to return to, the entry
    // starts from list positions 0, 1 and compander on, and the list scrolls to the end where the
    // new row will appear.
    if (m_mode == Mode::Viewing) {
        StorePosition();
        EnterEntry(Mode::Adding);
        // Cleared after EnterEntry, when the mode is already Adding, so OnSelectionChanged ignores
        // it and the stored position stays.
        list->clearSelection();
        m_filling = true;
        m_ui->bandwidth->setCurrentIndex(0);
        m_ui->power->setCurrentIndex(1);
        m_ui->compander->setCurrentIndex(kOnPosition);
        m_filling = false;
        m_shownBandwidth = m_ui->bandwidth->currentText();
        ApplyBandwidthRule(false);
        list->scrollToBottom();
        return;
    }
    const Entry entry = EnteredValues();
    // Set only around the document call, so OnDocumentChanged skips the base view's handling of
    // this form's own add.
    m_ownEdit = true;
    const EditResult result = Document().AddFrequency(entry.hertz, entry.bandwidth, entry.power, entry.compander);
    m_ownEdit = false;
    if (!result.Succeeded()) {
        m_ui->frequency->setFocus();
        return;
    }
    const int row = list->rowCount();
    {
        const QSignalBlocker quiet(list);
        list->insertRow(row);
        SetRow(row, entry.hertz, int(entry.bandwidth), int(entry.power), int(entry.compander));
    }
    // Viewing again before selecting, so the selection change stores the new row as the position
    // and fills the entry controls.
    EnterViewing();
    SelectRow(row);
    list->scrollToBottom();
    list->setFocus();
}

void CFrequencyView::OnEditOrSave()
{
    QTableWidget *list = m_ui->list;
    if (m_mode == Mode::Viewing) {
        // The row edited is the one the entry fields show, and the only one
        // highlighted while it is edited.
        const int shown = ShownRow();
        if (shown < 0)
            return;
        SelectRow(shown);
        m_editedRow = shown;
        EnterEntry(Mode::Editing);
        return;
    }
    const int row = m_editedRow;
    const Entry entry = EnteredValues();
    m_ownEdit = true;
    const EditResult result =
        Document().EditFrequency(row, entry.hertz, entry.bandwidth, entry.power, entry.compander);
    m_ownEdit = false;
    // Success here is the Stored status alone; any other result keeps the Editing mode and the
    // typed entry.
    if (result.status != EditStatus::Stored) {
        m_ui->frequency->setFocus();
        return;
    }
    // The rule script may have adjusted what was asked for; the row shows
    // what the table holds now.
    const CDataItem frequency = Document().Frequency(row);
    {
        const QSignalBlocker quiet(list);
        SetRow(row, Attribute(frequency, "freq"), int(Attribute(frequency, "bandwidth")),
               int(Attribute(frequency, "power_level")), int(Attribute(frequency, "compander_lle_mode")));
    }
    EnterViewing();
    SelectRow(row);
    // Shown explicitly because selecting the row that was already highlighted may raise no
    // selection signal, and the controls must show the stored, possibly adjusted, values.
    ShowRow(row);
    list->setFocus();
}

void CFrequencyView::OnBnClickedFreqDel()
{
    QTableWidget *list = m_ui->list;
    if (m_mode != Mode::Viewing) {
        // Cancel: back to the stored row and values.
        EnterViewing();
        // The row stored when the entry began; its values are shown again, dropping what was
        // typed.
        const int row = Document().FrequencyRow();
        SelectRow(row);
        RestoreScroll();
        ShowRow(row);
        list->setFocus();
        return;
    }
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty())
        return;
    // Where the last selected row stands once the rows before it are gone.
    const CDataItem frequencies = Document().Element(QStringLiteral("frequencies"));
    const int last = selected.back();
    int removedBeforeLast = 0;
    // Counts the selected rows above the last one that the document reports deletable: with 2, 5
    // and 7 selected and 2 and 5 deletable this gives 2, and the check below compares 7 - 2 = 5
    // with the new row count.
    for (int row : selected)
        if (row < last && frequencies.CanDeleteFrequency(row))
            ++removedBeforeLast;
    m_ownEdit = true;
    const EditResult result = Document().DeleteFrequencies(selected);
    m_ownEdit = false;
    if (result.status == EditStatus::Stored) {
        // Rebuilt from the document rather than patched, as the rows after each deleted one have
        // moved up.
        LoadListData();
        EnterViewing();
        // If the last selection's spot still exists and the document's stored row is within the
        // shorter list, the stored row is highlighted with its scroll; otherwise the first row, or
        // with no rows left, cleared entry controls.
        if (last - removedBeforeLast < list->rowCount() && Document().FrequencyRow() < list->rowCount()) {
            SelectRow(Document().FrequencyRow());
            RestoreScroll();
        } else if (list->rowCount() > 0) {
            SelectRow(0);
            list->scrollToTop();
        } else {
            ShowRow(-1);
        }
        EnterViewing();
    }
    list->setFocus();
}
