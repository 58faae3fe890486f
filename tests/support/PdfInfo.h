#pragma once
// What poppler's pdfinfo says of a PDF file: whether it is one, and its
// page count and page size. A test fails when pdfinfo cannot be run.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

struct PdfInfo
{
    bool valid = false;
    int pages = 0;
    QString pageSize; // e.g. "595 x 842 pts (A4)"
};

inline PdfInfo ReadPdfInfo(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.error() == QProcess::FailedToStart) {
        ADD_FAILURE() << "pdfinfo could not be run (poppler-utils)";
        return {};
    }
    const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    PdfInfo info;
    info.valid = pdfinfo.exitCode() == 0;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(out);
    info.pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^Page size:\\s+(.+)$"),
                                                            QRegularExpression::MultilineOption)
                                             .match(out);
    info.pageSize = size.captured(1).trimmed();
    return info;
}
