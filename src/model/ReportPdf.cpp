/*
 * Renders report HTML onto a PDF or any other paged device. The document is cloned and laid out on
 * the device's printable area, then painted one page at a time. WriteReportPdf builds the document
 * with its picture folder as base URL, sets the locale's paper size and fixed margins at 300 dots
 * an inch, and prints into a memory buffer. The file is written atomically only once that buffer
 * holds something. PrintReport takes the page size and page count from the clone that
 * LayOutForPages prepares.
 */
#include "model/ReportPdf.h"

#include "settings/UserFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <memory>

QMarginsF ReportMarginsInch()
{
    // Inches, as WriteReportPdf passes them with QPageLayout::Inch; top and bottom are narrower
    // than the sides.
    return QMarginsF(0.23667, 0.16667, 0.23667, 0.16667);
}

std::unique_ptr<QTextDocument> LayOutForPages(const QTextDocument &report, QPagedPaintDevice &device)
{
    // A copy laid out on the printable area, in the device's own units, so
    // that what the screen shows at 96 dots an inch comes out the same size
    // on paper; the copy asks the report for its pictures.
    std::unique_ptr<QTextDocument> copy(report.clone(const_cast<QTextDocument *>(&report)));
    // The copy resolves relative picture paths against the same folder as the report.
    copy->setBaseUrl(report.baseUrl());
    copy->documentLayout()->setPaintDevice(&device);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    // Without zeroing the root frame's margin, the document's own margin would be added inside the
    // page margins the device already keeps.
    frame.setMargin(0);
    copy->rootFrame()->setFrameFormat(frame);
    // The printable rectangle in device pixels at the device's logical resolution becomes the page
    // size, and pageCount follows from it.
    copy->setPageSize(device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    return copy;
}

void PrintReport(const QTextDocument &report, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    // When the device cannot begin painting, nothing is printed; WriteReportPdf then sees an empty
    // buffer.
    if (!painter.isActive())
        return;
    const std::unique_ptr<QTextDocument> copy = LayOutForPages(report, device);
    const QSizeF area = copy->pageSize();
    const int pages = copy->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        // Each page is one band of a single tall layout. With a page height of 3000, page 2 (index
        // 2) is the band from 6000 to 9000. Translating up by 6000 draws it at the page's top, and
        // the clip keeps the next band off.
        const QRectF view(0, page * area.height(), area.width(), area.height());
        painter.translate(0, -view.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Text is forced to black so the output does not follow the screen palette.
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(view);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

namespace {

// Paper goes with where the dealer is, not with the program's language: the
// user's own locale, not the language's.
QPageSize LocalePaperSize()
{
    // Only the US customary system gives Letter; ImperialUK and metric locales give A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

} // namespace

bool WriteReportPdf(const QString &html, const QString &pictureFolder, const QString &pdfPath, QString *problem)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        // The writer and buffer live only inside this block, so pdf is read after the painting has
        // ended.
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tarn CPS"));
        // A resolution of 300 makes LayOutForPages lay out in 300-per-inch units, so sizes match
        // the screen's 96 per inch.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(LocalePaperSize(), QPageLayout::Portrait, ReportMarginsInch(),
                                         QPageLayout::Inch));
        QTextDocument report;
        const QUrl folder = QUrl::fromLocalFile(pictureFolder + QLatin1Char('/'));
        report.setBaseUrl(folder);
        report.setMetaInformation(QTextDocument::DocumentUrl, folder.toString());
        report.setHtml(html);
        PrintReport(report, writer);
    }
    // An empty buffer means the painter never became active and nothing was drawn.
    if (pdf.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("the report could not be laid out as PDF");
        return false;
    }
    return WriteFileAtomically(pdfPath, pdf, problem);
}
