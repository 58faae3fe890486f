#pragma once
// Device > Radio Register...: the records of every read and write, newest
// first, narrowed by serial number, model, date and result. The dealer opens
// the backup that belongs to a record (the main window opens it as a new
// profile once the dialog has closed) or exports the records shown as CSV.

#include "radio/RadioRegister.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CRegisterDialog : public QDialog
{
    Q_OBJECT
public:
    // At most this many records are listed; the export holds every one that passes the filter.
    static constexpr int kListedAtMost = 5000;

    // The register must outlive the dialog.
    explicit CRegisterDialog(CRadioRegister &radioRegister, QWidget *parent = nullptr);

    // The backup chosen with Open Backup (a profile or an image); empty when none.
    QString ChosenBackup() const { return m_chosen; }

    // Where Export CSV writes: asked through a file dialog unless a chooser
    // is set (it gets the suggested path; an empty answer cancels). For the tests.
    using PathChooser = std::function<QString(const QString &suggested)>;
    static void SetExportDialog(PathChooser chooser);

    // A result or an operation as the register names it ("succeeded",
    // "fleet write"), in the program's language.
    static QString ResultText(const QString &result);
    static QString OperationText(const QString &operation);

    QLineEdit *SerialFilter() const { return m_serial; }
    QLineEdit *ModelFilter() const { return m_model; }
    QCheckBox *SinceEnabled() const { return m_sinceOn; }
    QDateEdit *Since() const { return m_since; }
    QCheckBox *UntilEnabled() const { return m_untilOn; }
    QDateEdit *Until() const { return m_until; }
    QComboBox *ResultFilter() const { return m_result; }
    QTreeWidget *List() const { return m_list; }
    QLabel *Status() const { return m_status; }
    QPushButton *OpenBackupButton() const { return m_open; }
    QPushButton *ExportButton() const { return m_export; }

private:
    RegisterFilter Filter() const;
    void Fill();
    void UpdateButtons();
    void OpenBackup();
    void Export();
    const RegisterRecord *Selected() const;

    CRadioRegister &m_register;
    std::vector<RegisterRecord> m_shown;
    QLineEdit *m_serial = nullptr;
    QLineEdit *m_model = nullptr;
    QCheckBox *m_sinceOn = nullptr;
    QDateEdit *m_since = nullptr;
    QCheckBox *m_untilOn = nullptr;
    QDateEdit *m_until = nullptr;
    QComboBox *m_result = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_export = nullptr;
    QString m_chosen;
};
