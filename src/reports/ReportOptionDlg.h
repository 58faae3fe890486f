#pragma once
// The Report command's dialog: the dealer chooses the customer handout or
// the detailed report; the report is then made from the profile, written to
// the user's own report folder and shown in the report window.

#include "model/DataItem.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CReportOptionDlg : public QDialog
{
    Q_OBJECT

public:
    // `root` is the profile's root item; it must outlive the dialog.
    CReportOptionDlg(const CDataItem &root, QWidget *parent = nullptr);

    // The file names of the two reports, as the last opening of the dialog
    // set them for the user's language.
    static QString HandoutFileName();
    static QString DetailedFileName();

    // Makes the handout or the detailed report and shows it; failures are
    // shown (nothing when the dealer texts cannot be read).
    void GenSpecReport();
    void GenOverviewReport();
    // Writes the report file and runs the report window with the report's
    // print margins; false when no file could be written.
    bool WriteAndShowReport(const QString &fileName, const QString &html, bool handout);

    // Runs the dialog; OK (or a double-click) makes the chosen report.
    int exec() override;

private:
    const CDataItem &m_root;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
};
