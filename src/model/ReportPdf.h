#pragma once
// Reports on paper and as PDF. A report is laid out on the page's printable
// area (the page less its margins) and cut into pages there; nothing is
// added around it. The report window prints and previews this way, and
// writes the same PDF as the command-line tool.

#include <QMarginsF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// The report's margins in inches: 0.23667 left and right, 0.16667 top and
// bottom.
QMarginsF ReportMarginsInch();

// A copy of `report` laid out on `device`'s printable area, cut into its
// pages: the pages PrintReport prints.
std::unique_ptr<QTextDocument> LayOutForPages(const QTextDocument &report, QPagedPaintDevice &device);

// Prints `report` onto `device` with the device's page layout.
void PrintReport(const QTextDocument &report, QPagedPaintDevice &device);

// Writes the report `html`, whose pictures lie in `pictureFolder`, as a PDF
// file at `pdfPath` (the paper size of the user's locale, the report's
// margins), atomically. False with `problem` set when it cannot be written.
bool WriteReportPdf(const QString &html, const QString &pictureFolder, const QString &pdfPath, QString *problem);
