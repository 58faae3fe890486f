#pragma once
// The report window: shows a report file and prints, previews, saves and
// mails it. The handout's pictures lie in the report's own folder beside it
// ("Customer Handout_files"); the window tells when any is missing and
// mails those present with the handout.
// Printing uses the margins of the user's page setup, which the caller sets
// to the report's margins while the window is open.

#include <QDialog>
#include <QPrinter>
#include <functional>

class QPushButton;
class QTextBrowser;

class CReportDlg : public QDialog
{
    Q_OBJECT

public:
    CReportDlg(const QString &pagePath, const QString &folder, bool handout, bool displayModel,
               QWidget *parent = nullptr);

    QTextBrowser *Browser() const { return m_browser; }
    QPrinter &Printer() { return m_printer; }
    // The handout's pictures found by the last check, in list order.
    const QStringList &FoundPictures() const { return m_found; }

    // Where Save As and Save as PDF write: asked of the user through a file
    // dialog unless a chooser is set (suggested path, file-type filter; an
    // empty answer cancels).
    using PathChooser = std::function<QString(const QString &suggested, const QString &filter)>;
    void SetPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

    void PrintPreview();
    void Print();
    void SaveAs();
    void SaveAsPdf();
    void Email();

private:
    bool CheckPictures();
    QString ChoosePath(const QString &suggested, const QString &filter);
    QString ReportText() const;

    QString m_pagePath;
    QString m_folder;        // the report's folder
    QString m_pictureFolder; // the handout's pictures: "<report>_files" beside it
    bool m_handout;
    bool m_displayModel;
    QStringList m_found;
    QTextBrowser *m_browser = nullptr;
    QPrinter m_printer{QPrinter::HighResolution};
    PathChooser m_choosePath;
};
