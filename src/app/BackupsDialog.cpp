/*
 * Lets the user pick one radio backup from a copy taken at construction, filtered by a serial
 * picker, and records whether it is to be opened or written. The picker's item data is a serial,
 * or an empty string for all radios. Fill rebuilds m_shown in the same order as the tree rows, so
 * Selected maps a row index straight into m_shown. UpdateButtons and Choose both demand a profile
 * path, and Write also needs canWrite.
 */
#include "app/BackupsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CBackupsDialog::CBackupsDialog(const CRadioBackups &backups, const QString &radioSerial, bool canWrite,
                               QWidget *parent)
    : QDialog(parent)
    , m_all(backups.List())
    , m_canWrite(canWrite)
{
    setWindowTitle(tr("Backups"));
    setObjectName(QStringLiteral("backupsDialog"));

    auto *radioLabel = new QLabel(tr("&Radio:"), this);
    m_radios = new QComboBox(this);
    m_radios->setObjectName(QStringLiteral("radioFilter"));
    radioLabel->setBuddy(m_radios);
    m_radios->addItem(tr("All radios"), QString());
    // The radio on the cable is listed (and chosen) even without a backup of
    // its own, so that the dealer sees that none of the others is its.
    const QString onCable = radioSerial.isEmpty() ? QString() : CRadioBackups::SafeName(radioSerial);
    QStringList serials;
    if (!onCable.isEmpty())
        serials << onCable;
    for (const RadioBackup &backup : std::as_const(m_all))
        if (!serials.contains(backup.serial))
            serials << backup.serial;
    // Sorting puts the cable's radio in alphabetical place. For example, backups of B and A with C
    // on the cable list A, B, "C (on the cable)".
    serials.sort();
    for (const QString &serial : std::as_const(serials))
        m_radios->addItem(serial == onCable ? tr("%1 (on the cable)").arg(serial) : serial, serial);
    if (!onCable.isEmpty())
        m_radios->setCurrentIndex(m_radios->findData(onCable));

    auto *listLabel = new QLabel(tr("&Backups, newest first:"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("backupList"));
    listLabel->setBuddy(m_list);
    m_list->setAccessibleName(tr("Backups"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Serial"), tr("Model"), tr("Taken"), tr("Profile")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_open = new QPushButton(tr("&Open"), this);
    m_open->setObjectName(QStringLiteral("openBackup"));
    m_write = new QPushButton(tr("&Write to Radio"), this);
    m_write->setObjectName(QStringLiteral("writeBackup"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_write, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, [this] { Choose(Choice::Open); });
    connect(m_write, &QPushButton::clicked, this, [this] { Choose(Choice::Write); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CBackupsDialog::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(Choice::Open); });
    connect(m_radios, &QComboBox::currentIndexChanged, this, &CBackupsDialog::Fill);

    auto *filter = new QHBoxLayout;
    filter->addWidget(radioLabel);
    filter->addWidget(m_radios, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(640, 380);
    // Called directly, because no signal has reached Fill yet.
    Fill();
}

void CBackupsDialog::Fill()
{
    const QString serial = m_radios->currentData().toString();
    m_shown.clear();
    m_list->clear();
    for (const RadioBackup &backup : std::as_const(m_all)) {
        // An empty serial means "All radios", so nothing is skipped.
        if (!serial.isEmpty() && backup.serial != serial)
            continue;
        // One m_shown entry per row added keeps row i and m_shown[i] the same backup.
        m_shown << backup;
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, backup.serial);
        item->setText(1, backup.model);
        item->setText(2, QLocale().toString(backup.taken, QLocale::ShortFormat));
        item->setText(3, backup.profilePath.isEmpty() ? tr("image only") : tr("yes"));
    }
    // The first, newest row is selected so Open works at once; an empty list leaves both buttons
    // disabled.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    UpdateButtons();
}

const RadioBackup *CBackupsDialog::Selected() const
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    // Null when there is no current item, the row is out of range, or the current item is not
    // selected, since a current item can exist without a selection.
    return row >= 0 && row < m_shown.size() && m_list->currentItem()->isSelected() ? &m_shown[row] : nullptr;
}

void CBackupsDialog::UpdateButtons()
{
    // Both work on the backup's profile; an image kept alone can be written
    // back with the command-line tool (from-image, then write).
    const RadioBackup *backup = Selected();
    const bool usable = backup && !backup->profilePath.isEmpty();
    m_open->setEnabled(usable);
    m_write->setEnabled(usable && m_canWrite);
}

void CBackupsDialog::Choose(Choice choice)
{
    const RadioBackup *backup = Selected();
    // A double-click also arrives here, so the buttons' checks are repeated.
    if (!backup || backup->profilePath.isEmpty() || (choice == Choice::Write && !m_canWrite))
        return;
    m_choice = choice;
    // The backup is copied because the pointer points into m_shown, which a later Fill clears.
    m_chosen = *backup;
    accept();
}
