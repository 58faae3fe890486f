#pragma once
// Device > Backups...: the radios' backups (every read, and the radio's
// contents just before every write), newest first, of one radio or of all.
// The dealer opens one as a new profile window, or writes one back into the
// radio; the main window does either through its normal commands once the
// dialog has closed.

#include "radio/RadioBackups.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeWidget;

class CBackupsDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { None, Open, Write };

    // `radioSerial`: the radio on the cable, if known; its backups are shown
    // first. `canWrite`: whether a write could start now (a cable is free).
    CBackupsDialog(const CRadioBackups &backups, const QString &radioSerial, bool canWrite, QWidget *parent = nullptr);

    Choice Chosen() const { return m_choice; }
    // The backup chosen with Open or Write.
    const RadioBackup &ChosenBackup() const { return m_chosen; }

    QComboBox *RadioFilter() const { return m_radios; }
    QTreeWidget *List() const { return m_list; }

private:
    void Fill();
    void UpdateButtons();
    void Choose(Choice choice);
    const RadioBackup *Selected() const;

    QList<RadioBackup> m_all;
    QList<RadioBackup> m_shown;
    QComboBox *m_radios = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_write = nullptr;
    bool m_canWrite = false;
    Choice m_choice = Choice::None;
    RadioBackup m_chosen;
};
