// The reports on paper, as they are laid out for printing and for PDF, for
// every profile template in English and German, on A4 and letter: the
// tables and bands reach across the page, a table with a heading row repeats
// it on every page it goes on to, and no table row is cut by a page's end.

#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "model/ReportPdf.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case
{
    const char *profile;
    const char *language;
};

// Google Test calls this to name a parameter in its messages, so a failure shows the profile and
// the language and not the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.profile << " " << c.language;
}

// The tables of a laid-out report, in document order.
std::vector<QTextTable *> Tables(QTextFrame *frame)
{
    // Walks the frames depth first, so a table comes before the tables nested in its cells.
    std::vector<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.push_back(table);
        // The walk goes into every child frame, tables included, so tables inside a table's cells
        // are listed too.
        const std::vector<QTextTable *> inner = Tables(child);
        tables.insert(tables.end(), inner.begin(), inner.end());
    }
    return tables;
}

// Where a table row begins and ends on the laid-out report.
std::pair<qreal, qreal> RowExtent(QTextTable *table, int row, QAbstractTextDocumentLayout *layout)
{
    // Each row starts with its top above any real position and its bottom below any. A row whose
    // cells hold no valid block therefore comes back with top greater than bottom, and the caller
    // skips such a row.
    qreal top = 1e12, bottom = -1e12;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        // For a cell that spans rows or columns, cellAt gives the spanning cell, whose row and
        // column are where it starts. Skipping those cells measures each cell once, at its first
        // row: a cell spanning rows 2 and 3 counts only toward row 2.
        if (cell.row() != row || cell.column() != column)
            continue;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            // A nested frame inside the cell yields no valid current block, and it is passed over.
            if (!it.currentBlock().isValid())
                continue;
            // Block rectangles are in document coordinates, where the pages lie one below the
            // other: page k covers heights from k times the page height up to k+1 times it.
            const QRectF rect = layout->blockBoundingRect(it.currentBlock());
            top = std::min(top, rect.top());
            bottom = std::max(bottom, rect.bottom());
        }
    }
    return {top, bottom};
}

class ReportPages : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // The context is reset after the machine-level configuration is installed, so it takes up
        // the staged installation rather than what an earlier test left.
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        ASSERT_TRUE(UseLanguage(QLatin1String(GetParam().language)));
        // Every test starts from a fresh document made from the template file of its parameter.
        ASSERT_TRUE(document.NewFromTemplate(StagedInstallation() + QStringLiteral("/profiletemplate/")
                                             + QLatin1String(GetParam().profile) + QStringLiteral(".ra9")));
    }
    void TearDown() override
    {
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }

    // The report laid out on a page of `paper` with the report's margins.
    std::unique_ptr<QTextDocument> Pages(ReportKind kind, QPageSize::PageSizeId paper)
    {
        // The dealer text holds an ampersand and a CR LF line break, so the report is laid out
        // with characters that HTML escapes and splits.
        const DealerTexts dealer{QStringLiteral("Radio & Co\r\nMain Street 1"), QStringLiteral("Open Monday"),
                                 QStringLiteral("555 0100")};
        const std::optional<QString> html = MakeReportText(kind, document.Root(), dealer, prompt);
        // EXPECT and not ASSERT, because ASSERT cannot return from a function that returns a
        // value. On failure the report is laid out from empty text.
        EXPECT_TRUE(html);
        // The base URL is the report folder, so pictures the HTML refers to by relative path are
        // found there.
        report.setBaseUrl(QUrl::fromLocalFile(ReportFolder() + QLatin1Char('/')));
        report.setHtml(html.value_or(QString()));
        // A new writer is made on each call, over the same buffer, and the page layout is set
        // before the layout step measures the pages.
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(300);
        writer->setPageLayout(
            QPageLayout(QPageSize(paper), QPageLayout::Portrait, ReportMarginsInch(), QPageLayout::Inch));
        return LayOutForPages(report, *writer);
    }

    // Members are built in declaration order: the prompt must exist before the document, which is
    // built with it.
    ScopedConfig config;
    CapturingPrompt prompt;
    CProfileDocument document{prompt};
    QTextDocument report;
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
};

TEST_P(ReportPages, TablesReachAcrossThePageAndNoRowIsCut)
{
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        for (const ReportKind kind : {ReportKind::Detailed, ReportKind::Handout}) {
            SCOPED_TRACE(testing::Message() << (kind == ReportKind::Handout ? "handout on " : "detailed report on ")
                                            << (paper == QPageSize::A4 ? "A4" : "letter"));
            const std::unique_ptr<QTextDocument> pages = Pages(kind, paper);
            QAbstractTextDocumentLayout *layout = pages->documentLayout();
            // This page size is what the checks below divide by to find the page a height falls
            // on.
            const QSizeF page = pages->pageSize();
            if (kind == ReportKind::Handout) {
                EXPECT_EQ(pages->pageCount(), 1) << "the handout is one page";
            }

            // Every table of the page's own level is as wide as the page's
            // printable area.
            int wide = 0;
            // Only frames directly under the root are checked for width. Tables nested in a cell
            // may be narrower.
            for (QTextFrame *child : pages->rootFrame()->childFrames()) {
                const QRectF box = layout->frameBoundingRect(child);
                EXPECT_NEAR(box.width(), page.width(), 2) << "a table narrower or wider than the page";
                ++wide;
            }
            // The handout needs at least four such top-level frames, the detailed report at least
            // eight.
            EXPECT_GE(wide, kind == ReportKind::Handout ? 4 : 8);

            int rows = 0, headed = 0;
            // A table whose first cell reads one of these headings must repeat its heading row.
            const QStringList headings{LoadString(Msg::ColumnChannelNumber), LoadString(Msg::ColumnIndex),
                                       LoadString(Msg::LabelScanListMembers)};
            for (QTextTable *table : Tables(pages->rootFrame())) {
                // A table that opens with a heading row repeats it on every page.
                const int header = table->format().headerRowCount();
                const QString first = table->cellAt(0, 0).firstCursorPosition().block().text();
                if (headings.contains(first)) {
                    ++headed;
                    EXPECT_GT(header, 0) << qPrintable(first) << ": a heading that is not repeated on the next page";
                }
                // Heading rows are skipped here. They are repeated on each page, so only body rows
                // are checked for a cut.
                for (int row = header; row < table->rows(); ++row) {
                    const auto [top, bottom] = RowExtent(table, row, layout);
                    if (top > bottom)
                        continue;
                    ++rows;
                    // The page of the row's top must equal the page of one unit above its bottom.
                    // With a page height of 3300, a row from 3250 to 3300 gives pages 0 and 0 and
                    // passes. A row from 3250 to 3310 gives pages 0 and 1 and fails. The minus one
                    // lets a row end exactly on a page's edge.
                    EXPECT_EQ(std::floor(top / page.height()), std::floor((bottom - 1) / page.height()))
                        << "row " << row << " of a table of " << table->rows() << " is cut at the page's end";
                }
            }
            // The detailed report has three headed tables, and a fourth when the profile offers a
            // scan list. The handout has none.
            EXPECT_EQ(headed, kind == ReportKind::Detailed ? 3 + (OffersScanList(document.Root()) ? 1 : 0) : 0);
            // More than ten body rows must be measured, so the row check cannot pass with nothing
            // checked.
            EXPECT_GT(rows, 10);
        }
    }
    // Over every paper and both kinds, nothing was prompted to the user.
    EXPECT_TRUE(prompt.texts.isEmpty());
}

std::vector<Case> AllCases()
{
    // Six templates, each in two languages, give twelve cases.
    std::vector<Case> cases;
    for (const char *profile : {"ZR4400 UHF 16CH Rotary (ZUR51610)", "ZR4400 UHF 4CH Repeater (ZUR50470)",
                                "ZR4400 UHF 4CH Rotary (ZUR50420)", "ZR4400 VHF 4CH Rotary (ZVR40410)",
                                "ZR4480 UHF 16CH Display (ZUD51610)", "ZR4480 VHF 16CH Display (ZVD41620)"})
        for (const char *language : {"English", "German"})
            cases.push_back({profile, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Templates, ReportPages, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // Google Test takes only letters, digits and underscores in a
                             // parameter's name. Dropping all but letters and digits turns "A 4CH
                             // (B1)" with "German" into "A4CHB1German".
                             std::string name = std::string(info.param.profile) + info.param.language;
                             // isalnum on a negative char is undefined, hence the cast to unsigned
                             // char.
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

} // namespace
