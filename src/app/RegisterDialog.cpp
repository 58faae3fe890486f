/*
 * Lists the radio register's records under a set of filters and lets the user open a record's
 * backup or export the records as CSV. Every filter change calls Fill, which asks the register for
 * the records that Filter describes and rebuilds the tree. m_shown keeps those records in the
 * tree's row order, so Selected can map the current row back to its record. Open Backup stores the
 * record's backup path and accepts the dialog. Export queries the register again without Fill's
 * cap and writes the CSV to a path from the shared chooser or a file dialog.
 */
#include "app/RegisterDialog.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Indexes of the tree's columns; their order must match the header labels set in the constructor.
enum Column {
    TimeColumn,
    SerialColumn,
    ModelColumn,
    FirmwareColumn,
    OperationColumn,
    ResultColumn,
    ProfileColumn,
    MessageColumn,
    UserColumn,
    MachineColumn,
};

CRegisterDialog::PathChooser &ExportChooser()
{
    // One chooser is shared by every dialog and replaced by SetExportDialog; while it is empty,
    // Export falls back to the file dialog.
    static CRegisterDialog::PathChooser chooser;
    return chooser;
}

// A backup the register names that is still kept: a profile opens as it is,
// an image kept alone through a profile made of it.
bool BackupKept(const RegisterRecord &record)
{
    const QFileInfo file(record.backupPath);
    // A symbolic link is refused even when it leads to a file, so such a record's backup cannot be
    // opened.
    return !record.backupPath.isEmpty() && file.isFile() && !file.isSymLink();
}

} // namespace

void CRegisterDialog::SetExportDialog(PathChooser chooser)
{
    ExportChooser() = std::move(chooser);
}

QString CRegisterDialog::ResultText(const QString &result)
{
    // Each stored word is mapped to translated text; a word not listed here is shown as it stands.
    if (result == QLatin1String("succeeded"))
        return tr("Succeeded");
    if (result == QLatin1String("refused"))
        return tr("Refused");
    if (result == QLatin1String("failed"))
        return tr("Failed");
    if (result == QLatin1String("cable busy"))
        return tr("Cable busy");
    if (result == QLatin1String("stopped"))
        return tr("Stopped");
    return result;
}

QString CRegisterDialog::OperationText(const QString &operation)
{
    if (operation == QLatin1String("read"))
        return tr("Read");
    if (operation == QLatin1String("write"))
        return tr("Write");
    if (operation == QLatin1String("restore"))
        return tr("Backup written back");
    if (operation == QLatin1String("fleet write"))
        return tr("Write of many radios");
    return operation;
}

CRegisterDialog::CRegisterDialog(CRadioRegister &radioRegister, QWidget *parent)
    : QDialog(parent)
    , m_register(radioRegister)
{
    setWindowTitle(tr("Radio Register"));
    setObjectName(QStringLiteral("registerDialog"));

    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("serialFilter"));
    m_serial->setPlaceholderText(tr("All radios"));
    m_model = new QLineEdit(this);
    m_model->setObjectName(QStringLiteral("modelFilter"));
    m_model->setPlaceholderText(tr("All models"));
    m_sinceOn = new QCheckBox(tr("&From:"), this);
    m_sinceOn->setObjectName(QStringLiteral("sinceEnabled"));
    // The From date starts thirty days back but only takes effect once its box is checked.
    m_since = new QDateEdit(QDate::currentDate().addDays(-30), this);
    m_since->setObjectName(QStringLiteral("since"));
    m_since->setCalendarPopup(true);
    m_since->setAccessibleName(tr("From"));
    m_untilOn = new QCheckBox(tr("&To:"), this);
    m_untilOn->setObjectName(QStringLiteral("untilEnabled"));
    m_until = new QDateEdit(QDate::currentDate(), this);
    m_until->setObjectName(QStringLiteral("until"));
    m_until->setCalendarPopup(true);
    m_until->setAccessibleName(tr("To"));
    m_result = new QComboBox(this);
    m_result->setObjectName(QStringLiteral("resultFilter"));
    m_result->addItem(tr("All results"), QString());
    // Each item carries the register's own word as data, which Filter reads; the first item's
    // empty data means no result filter.
    for (const char *name : {"succeeded", "refused", "failed", "cable busy", "stopped"})
        m_result->addItem(ResultText(QLatin1String(name)), QLatin1String(name));

    auto *filters = new QFormLayout;
    filters->addRow(tr("&Serial number:"), m_serial);
    filters->addRow(tr("&Model:"), m_model);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_sinceOn);
    dates->addWidget(m_since);
    dates->addSpacing(12);
    dates->addWidget(m_untilOn);
    dates->addWidget(m_until);
    dates->addStretch(1);
    filters->addRow(tr("Date:"), dates);
    filters->addRow(tr("&Result:"), m_result);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("registerList"));
    m_list->setAccessibleName(tr("Records, newest first"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({tr("Time"), tr("Serial"), tr("Model"), tr("Firmware"), tr("Operation"), tr("Result"),
                             tr("Profile"), tr("Message"), tr("User"), tr("Machine")});
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("registerStatus"));
    m_status->setWordWrap(true);

    m_open = new QPushButton(tr("&Open Backup"), this);
    m_open->setObjectName(QStringLiteral("openRecordBackup"));
    m_export = new QPushButton(tr("&Export CSV..."), this);
    m_export->setObjectName(QStringLiteral("exportRegister"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_export, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, &CRegisterDialog::OpenBackup);
    connect(m_export, &QPushButton::clicked, this, &CRegisterDialog::Export);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CRegisterDialog::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CRegisterDialog::OpenBackup);
    for (QLineEdit *edit : {m_serial, m_model})
        connect(edit, &QLineEdit::textChanged, this, &CRegisterDialog::Fill);
    for (QCheckBox *box : {m_sinceOn, m_untilOn})
        connect(box, &QCheckBox::toggled, this, &CRegisterDialog::Fill);
    for (QDateEdit *edit : {m_since, m_until})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_sinceOn->isChecked() || m_untilOn->isChecked())
                Fill();
        });
    connect(m_result, &QComboBox::currentIndexChanged, this, &CRegisterDialog::Fill);
    connect(m_sinceOn, &QCheckBox::toggled, m_since, &QWidget::setEnabled);
    connect(m_untilOn, &QCheckBox::toggled, m_until, &QWidget::setEnabled);
    // The date edits start disabled to match the unchecked boxes; toggled fires only on a change,
    // so the connections above would not set this.
    m_since->setEnabled(false);
    m_until->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(900, 520);
    // Fill runs once here so the dialog opens showing the records that pass the default filters.
    Fill();
}

RegisterFilter CRegisterDialog::Filter() const
{
    RegisterFilter filter;
    filter.serial = m_serial->text().trimmed();
    filter.model = m_model->text().trimmed();
    // Days from the local midnight; the To day is included.
    if (m_sinceOn->isChecked())
        filter.since = m_since->date().startOfDay();
    if (m_untilOn->isChecked())
        filter.until = m_until->date().addDays(1).startOfDay();
    filter.result = m_result->currentData().toString();
    return filter;
}

void CRegisterDialog::Fill()
{
    RegisterFilter filter = Filter();
    // One record more than is listed is asked for, only to learn whether more exist: 5001 records
    // back set `more`, and the list is cut to 5000.
    filter.limit = kListedAtMost + 1;
    QString problem;
    m_shown = m_register.List(filter, &problem);
    const bool more = int(m_shown.size()) > kListedAtMost;
    if (more)
        m_shown.resize(kListedAtMost);
    // The tree is rebuilt from m_shown in the same order, which Selected relies on when it maps a
    // row to a record.
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(int(m_shown.size()));
    const QLocale locale;
    for (const RegisterRecord &record : m_shown) {
        auto *item = new QTreeWidgetItem;
        // The stored time is shown in local time, in the locale's short format.
        item->setText(TimeColumn, locale.toString(record.time.toLocalTime(), QLocale::ShortFormat));
        item->setText(SerialColumn, record.serial);
        item->setText(ModelColumn, record.model);
        item->setText(FirmwareColumn, record.firmware);
        item->setText(OperationColumn, OperationText(record.operation));
        item->setText(ResultColumn, ResultText(record.result));
        item->setText(ProfileColumn, record.profileName);
        // simplified() folds line breaks and runs of spaces into single spaces for the row; the
        // tooltip keeps the message as stored.
        item->setText(MessageColumn, record.message.simplified());
        item->setToolTip(MessageColumn, record.message);
        item->setText(UserColumn, record.user);
        item->setText(MachineColumn, record.machine);
        items << item;
    }
    m_list->addTopLevelItems(items);
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    // A read problem outranks the truncation note, which outranks the plain count.
    if (!problem.isEmpty())
        m_status->setText(tr("The register cannot be read: %1").arg(problem));
    else if (more)
        m_status->setText(tr("The newest %1 records are shown; narrow the filter to see older ones. Export CSV writes "
                             "every record that passes the filter.")
                              .arg(locale.toString(kListedAtMost)));
    else
        m_status->setText(tr("%1 records.").arg(locale.toString(qlonglong(m_shown.size()))));
    // Listed from this computer's own file meanwhile.
    if (problem.isEmpty() && !m_register.ServerProblem().isEmpty())
        m_status->setText(tr("The register's server cannot be reached: %1 The records wait on this computer and are "
                             "sent when it answers again.")
                              .arg(m_register.ServerProblem()) +
                          QLatin1Char('\n') + m_status->text());
    // The newest record becomes current, so UpdateButtons sees a record as soon as the list is
    // filled.
    if (!items.isEmpty())
        m_list->setCurrentItem(items.front());
    // Export is disabled after a read problem or when no record passes the filter.
    m_export->setEnabled(problem.isEmpty() && !m_shown.empty());
    UpdateButtons();
}

const RegisterRecord *CRegisterDialog::Selected() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // A current item that is not selected counts as no selection.
    const int row = item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
    // The returned pointer points into m_shown and is only valid until the next Fill replaces it.
    return row >= 0 && row < int(m_shown.size()) ? &m_shown[size_t(row)] : nullptr;
}

void CRegisterDialog::UpdateButtons()
{
    const RegisterRecord *record = Selected();
    // Open is enabled only for a kept backup; the tooltip explains why a record that names a
    // backup no longer kept cannot be opened.
    m_open->setEnabled(record && BackupKept(*record));
    m_open->setToolTip(record && !record->backupPath.isEmpty() && !BackupKept(*record)
                           ? tr("The backup of this record is no longer kept.")
                           : QString());
}

void CRegisterDialog::OpenBackup()
{
    const RegisterRecord *record = Selected();
    if (!record || !BackupKept(*record))
        return;
    // The path is kept for ChosenBackup, which the caller reads after the dialog has closed with
    // Accepted.
    m_chosen = record->backupPath;
    accept();
}

void CRegisterDialog::Export()
{
    const QString suggested = QDir::home().filePath(QStringLiteral("radio-register.csv"));
    // A set chooser replaces the file dialog and is given the same suggested path in the home
    // folder.
    const QString path = ExportChooser() ? ExportChooser()(suggested)
                                         : QFileDialog::getSaveFileName(this, tr("Export the Radio Register"),
                                                                        suggested, tr("CSV Files (*.csv);;All Files (*)"));
    // An empty path means the user cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // Every record that passes the filter, not only those listed.
    QString problem;
    // Filter is rebuilt from the current widgets here, without the limit that Fill adds.
    const std::vector<RegisterRecord> records = m_register.List(Filter(), &problem);
    // The register names customers' radios: the file is the user's alone.
    const bool written =
        problem.isEmpty() && WriteFileAtomically(path, CRadioRegister::Csv(records), &problem, FileAccess::Private);
    if (!written)
        AppPrompt().Tell(tr("The register could not be exported as %1: %2").arg(path, problem), MB_OK | MB_ICONWARNING);
}
