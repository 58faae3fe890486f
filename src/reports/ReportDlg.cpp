/*
 * A dialog that shows one report page, read from its file, in a text browser, and offers print
 * preview, printing, mailing and saving as a web page or a PDF. The constructor loads the page
 * and, for a handout, checks its pictures; each button runs one member. One printer object serves
 * both preview and print, so the margins and choices made in one print dialog carry over to the
 * next. Both saves read the page file afresh through ReportText, while preview and print use the
 * document the browser shows.
 */
#include "reports/ReportDlg.h"

#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "model/ReportPdf.h"
#include "settings/MessageIds.h"
#include "settings/PageSetup.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CReportDlg::CReportDlg(const QString &pagePath, const QString &folder, bool handout, bool displayModel,
                       QWidget *parent)
    : QDialog(parent)
    , m_pagePath(pagePath)
    , m_folder(folder)
    , m_pictureFolder(PictureFolderOf(pagePath))
    , m_handout(handout)
    , m_displayModel(displayModel)
{
    setWindowTitle(LoadString(Msg::TitleReports));
    setObjectName(QStringLiteral("reportWindow"));
    setSizeGripEnabled(true);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("reportView"));
    m_browser->setAccessibleName(LoadString(Msg::TitleReports));
    // The view does not follow links in the report.
    m_browser->setOpenLinks(false);

    // One entry per message-table button: its text id, the member it runs and its object name.
    struct Button
    {
        int text;
        void (CReportDlg::*run)();
        const char *name;
    };
    const Button buttons[] = {
        {Msg::ButtonPrintPreview, &CReportDlg::PrintPreview, "printPreview"},
        {Msg::ButtonPrint, &CReportDlg::Print, "print"},
        {Msg::ButtonEmail, &CReportDlg::Email, "email"},
        {Msg::ButtonSaveAs, &CReportDlg::SaveAs, "saveAs"},
    };
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const Button &button : buttons) {
        auto *push = new QPushButton(LoadString(button.text), this);
        push->setObjectName(QLatin1String(button.name));
        // No button becomes default when it gets focus, so Enter goes to Close, the default.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, button.run);
        row->addWidget(push);
    }
    // Dealers mail PDFs far more often than web pages.
    auto *pdf = new QPushButton(tr("Save as PDF"), this);
    pdf->setObjectName(QStringLiteral("saveAsPdf"));
    pdf->setAutoDefault(false);
    connect(pdf, &QPushButton::clicked, this, &CReportDlg::SaveAsPdf);
    row->addWidget(pdf);
    auto *close = new QPushButton(LoadString(Msg::ButtonClose), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(row);

    // Large enough to read a report page, never larger than the screen.
    QSize size(900, 700);
    // Without a parent the primary screen is used. With 1280 x 720 available, the size becomes 900
    // x 648.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);

    // Saved page-setup margins, in inches, are applied when there are any; otherwise the printer
    // keeps its own.
    if (const std::optional<QMarginsF> margins = PageSetupMargins())
        m_printer.setPageMargins(*margins, QPageLayout::Inch);

    // The file ends with a zero byte, which the view would show as a
    // character; it gets the text and finds the pictures beside the file.
    const QUrl folderUrl = QUrl::fromLocalFile(m_folder + QLatin1Char('/'));
    // Relative picture links resolve against the report's folder, through both the search path and
    // the base URL.
    m_browser->setSearchPaths({m_folder});
    m_browser->document()->setBaseUrl(folderUrl);
    m_browser->document()->setMetaInformation(QTextDocument::DocumentUrl, folderUrl.toString());
    m_browser->setHtml(ReportText());
    // Only a handout has pictures to check; a missing one asks the user to reinstall.
    if (m_handout && !CheckPictures())
        AppPrompt().Tell(Msg::ReinstallCps);
}

bool CReportDlg::CheckPictures()
{
    m_found = FindHandoutPictures(m_pictureFolder, m_displayModel);
    // True only when every picture name for the display model was found.
    return m_found.size() == HandoutPictureNames(m_displayModel).size();
}

QString CReportDlg::ReportText() const
{
    QFile file(m_pagePath);
    // An unreadable page gives an empty text rather than an error.
    return file.open(QIODevice::ReadOnly) ? ReportTextFromFile(file.readAll()) : QString();
}

QString CReportDlg::ChoosePath(const QString &suggested, const QString &filter)
{
    // A chooser set in m_choosePath answers instead of the file dialog. Either way, an empty path
    // means none was chosen.
    if (m_choosePath)
        return m_choosePath(suggested, filter);
    return QFileDialog::getSaveFileName(this, LoadString(Msg::ButtonSaveAs), suggested, filter);
}

void CReportDlg::PrintPreview()
{
    QPrintPreviewDialog preview(&m_printer, this);
    // The preview asks again on each repaint, and each time the browser's document is printed onto
    // the preview's printer.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { PrintReport(*m_browser->document(), *printer); });
    preview.exec();
}

void CReportDlg::Print()
{
    QPrintDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintReport(*m_browser->document(), m_printer);
}

void CReportDlg::SaveAs()
{
    const QFileInfo page(m_pagePath);
    // The suggestion is the page's own file name in the home folder.
    const QString target = ChoosePath(QDir::home().filePath(page.fileName()),
                                      tr("Web Pages (*.htm *.html);;All Files (*)"));
    if (target.isEmpty())
        return;
    // The handout's pictures go into a folder of the saved report's own, as
    // a browser saves a page; a file there that is not the picture is left.
    QString problem;
    std::optional<ReportPictures> pictures;
    if (m_handout)
        pictures = ReportPictures{m_pictureFolder, m_displayModel, false};
    const QString text = PointPicturesAt(ReportText(), PicturePrefixOf(m_pagePath), QString());
    // The page is checked for reading, and the target is checked against the page itself, before
    // anything is written. The first failure's reason goes into the message.
    if (!QFileInfo(m_pagePath).isReadable() || !CheckOutputPath(target, {m_pagePath}, &problem)
        || !WriteReport(target, text, pictures, &problem))
        AppPrompt().Tell(tr("The report could not be saved as %1: %2").arg(target, problem), MB_ICONERROR);
}

void CReportDlg::SaveAsPdf()
{
    const QFileInfo page(m_pagePath);
    const QString target = ChoosePath(QDir::home().filePath(page.completeBaseName() + QStringLiteral(".pdf")),
                                      tr("PDF Files (*.pdf)"));
    if (target.isEmpty())
        return;
    QString problem;
    // The wait cursor covers the check and the PDF rendering, and is taken down before any
    // message.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = CheckOutputPath(target, {m_pagePath}, &problem)
                         && WriteReportPdf(ReportText(), m_folder, target, &problem);
    QGuiApplication::restoreOverrideCursor();
    if (!written)
        AppPrompt().Tell(tr("The report could not be saved as %1: %2").arg(target, problem), MB_ICONERROR);
}

void CReportDlg::Email()
{
    // The mail program's compose window gets the report and, for the
    // handout, every picture present; no recipient, no subject.
    const std::optional<QStringList> files =
        MailAttachments(m_handout ? ReportKind::Handout : ReportKind::Detailed, m_pagePath, m_displayModel);
    // When no attachment list comes back, the user is asked to reinstall instead.
    if (!files) {
        AppPrompt().Tell(Msg::ReinstallCps);
        return;
    }
    // xdg-email must be on the path; when it is not, the MapiMissing message is shown.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        AppPrompt().Tell(Msg::MapiMissing);
        return;
    }
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString &file : *files)
        arguments << QStringLiteral("--attach") << file;

    // The program's windows take no input while the hand-off runs.
    QProcess mail;
    QEventLoop loop;
    connect(&mail, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failure to start ends the loop from here: a process that did start still emits
    // finished, which ends it.
    connect(&mail, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    mail.start(program, arguments);
    // A start that has already failed leaves the process not running. Entering the loop then would
    // wait for a signal that has already come.
    if (mail.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
    // The window was disabled during the hand-off and is brought back to the front.
    activateWindow();

    if (mail.error() == QProcess::FailedToStart) {
        AppPrompt().Tell(Msg::MapiMissing);
    } else if (mail.exitStatus() != QProcess::NormalExit || mail.exitCode() != 0) {
        AppPrompt().Tell(tr("No mail program took the report (xdg-email ended with status %1).\n"
                            "The report is %2; attach it to a message by hand.")
                             .arg(mail.exitCode())
                             .arg(QDir::toNativeSeparators(m_pagePath)),
                         MB_ICONWARNING);
    }
}
