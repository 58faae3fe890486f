/*
 * Lets the user pick one of two reports in a single-selection list, then makes and shows that
 * report once the dialog has closed. When the dialog returns Accepted, exec sends row 0 to
 * GenSpecReport and any other row to GenOverviewReport. Each builds HTML with MakeReportText and
 * passes it to WriteAndShowReport. That function writes the file to the user's report folder and
 * runs a modal CReportDlg with the report's page margins in force. The two report file names are
 * file-scope state, chosen again for the current language each time the dialog is constructed.
 */
#include "reports/ReportOptionDlg.h"

#include "model/ProfileQueries.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "reports/ReportDlg.h"
#include "settings/AppContext.h"
#include "settings/DealerInfo.h"
#include "settings/MessageIds.h"
#include "settings/PageSetup.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These defaults are what HandoutFileName and DetailedFileName return until a dialog has been
// constructed; ChooseReportFileNames then overwrites both.
QString g_handoutFileName = QStringLiteral("Customer Handout.htm");
QString g_detailedFileName = QStringLiteral("Detailed Report.htm");

void ChooseReportFileNames()
{
    // One flag, taken from both the language and the system code page, picks both names, so the
    // two reports are always named in the same style.
    const bool localized = UsesLocalizedReportNames(CAppContext::Instance().CurrentLanguage(), SystemCodePage());
    g_handoutFileName = ReportFileName(ReportKind::Handout, localized);
    g_detailedFileName = ReportFileName(ReportKind::Detailed, localized);
}

} // namespace

CReportOptionDlg::CReportOptionDlg(const CDataItem &root, QWidget *parent)
    : QDialog(parent)
    , m_root(root)
{
    setWindowTitle(LoadString(Msg::TitleReports));
    setObjectName(QStringLiteral("reportOptions"));

    auto *label = new QLabel(LoadString(Msg::ChooseReportTemplate), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("reportList"));
    // Single selection means exec's selected.front() is the one chosen report.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(25, 20));
    label->setBuddy(m_list);
    m_list->setAccessibleName(label->text());
    const QIcon icon(QStringLiteral(":/bitmaps/report.png"));
    new QListWidgetItem(icon, LoadString(Msg::ItemCustomerHandout), m_list);
    new QListWidgetItem(icon, LoadString(Msg::ItemDetailedReport), m_list);
    // In single-selection mode this also selects the handout, so OK starts enabled and Enter makes
    // the handout.
    m_list->setCurrentRow(0);

    m_ok = new QPushButton(LoadString(Msg::DialogOk), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(LoadString(Msg::DialogCancel), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK needs a report to make.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Making the clicked item current also selects it, so exec finds it as the choice after
    // accept.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_list->setCurrentItem(item);
        accept();
    });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    resize(348, 230);

    // Recomputed on every construction, so a change of language since the last opening takes
    // effect.
    ChooseReportFileNames();
}

QString CReportOptionDlg::HandoutFileName()
{
    return g_handoutFileName;
}

QString CReportOptionDlg::DetailedFileName()
{
    return g_detailedFileName;
}

int CReportOptionDlg::exec()
{
    // QDialog::exec returns only after the dialog has closed, so the report is made and its window
    // shown with the option list gone.
    const int result = QDialog::exec();
    if (result != QDialog::Accepted)
        return result;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // With nothing selected, Accepted is still returned but no report is made.
    if (selected.isEmpty())
        return result;
    // Row 0 is the handout and any other row the detailed report, matching the order the items
    // were added in.
    if (m_list->row(selected.front()) == 0)
        GenSpecReport();
    else
        GenOverviewReport();
    return result;
}

void CReportOptionDlg::GenSpecReport()
{
    DealerTexts dealer;
    // The arguments follow ReadDealerInfo's order (left, right, middle), not the struct's field
    // order. When any text cannot be read, the report is skipped silently.
    if (!ReadDealerInfo(dealer.left, dealer.right, dealer.middle))
        return;
    const std::optional<QString> html = MakeReportText(ReportKind::Handout, m_root, dealer, AppPrompt());
    if (html)
        WriteAndShowReport(g_handoutFileName, *html, true);
}

void CReportOptionDlg::GenOverviewReport()
{
    // The detailed report gets empty dealer texts, so it needs no configuration read.
    const std::optional<QString> html = MakeReportText(ReportKind::Detailed, m_root, DealerTexts(), AppPrompt());
    if (html)
        WriteAndShowReport(g_detailedFileName, *html, false);
}

bool CReportOptionDlg::WriteAndShowReport(const QString &fileName, const QString &html, bool handout)
{
    // The report lives in the user's own folder, never in the installation,
    // which every user shares; the handout's pictures go with it.
    const bool display = IsDisplayModel(m_root);
    // Only the handout carries pictures. For the detailed report this stays nullopt, so no picture
    // folder is written.
    std::optional<ReportPictures> pictures;
    if (handout)
        pictures = ReportPictures{ReportFolder(), display, true};
    const std::optional<WrittenReport> written =
        WriteReportFile(UserReportFolder(), fileName, html, pictures, AppPrompt());
    // When the write fails, no window opens and the margins are never touched.
    if (!written)
        return false;
    CReportPageMargins margins;
    // The margins are applied before the window exists, so its printer picks up the report's
    // margins from the user's page setup.
    margins.Apply();
    {
        // The window lives in its own scope, so it is destroyed before Restore puts back the
        // user's own margins.
        CReportDlg window(written->path, written->folder, handout, display, parentWidget());
        window.exec();
    }
    margins.Restore();
    return true;
}
