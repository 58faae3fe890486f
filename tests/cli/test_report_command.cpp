// tarncps-cli report: the same report file the desktop program writes, with
// the handout's pictures beside it, in the user's language or another one,
// and the refusals a script needs to see.

#include "support/CliRunner.h"
#include "support/PdfInfo.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("Radio & Co <North>"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoMiddle"), QStringLiteral("Пример"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), QString());
    }

    static QString Profile()
    {
        return StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZRD51610).ra9");
    }

    static QByteArray Contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScopedConfig config;
    QTemporaryDir dir;
};

TEST_F(ReportCommand, HandoutIsWrittenWithItsPictures)
{
    const QString out = dir.filePath(QStringLiteral("handout.htm"));
    const CliRun run = RunCli({QStringLiteral("report"), Profile(), QStringLiteral("--handout"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QByteArray bytes = Contents(out);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith(QByteArray(1, '\0')));
    const QString html = QString::fromUtf8(bytes.mid(3).chopped(1));
    EXPECT_TRUE(html.contains(QStringLiteral("Radio &amp; Co &lt;North&gt;<BR>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Пример<BR>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Customer Handout")));
    EXPECT_FALSE(html.contains(QStringLiteral("$#")));
    for (const char *picture : {"HandoutHeader.jpg", "HandoutFooter.jpg", "Display.jpg", "1.jpg", "10.jpg"}) {
        EXPECT_TRUE(html.contains(QLatin1String(picture))) << picture;
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(picture)))) << picture;
    }
}

TEST_F(ReportCommand, DetailedReportInGermanUsesTheComma)
{
    const QString out = dir.filePath(QStringLiteral("detailed.htm"));
    const CliRun run = RunCli({QStringLiteral("report"), Profile(), QStringLiteral("--detailed"), QStringLiteral("--language"),
                               QStringLiteral("German"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QString html = QString::fromUtf8(Contents(out));
    EXPECT_TRUE(html.contains(QStringLiteral(">1 - 461,025000<")));
    EXPECT_FALSE(html.contains(QStringLiteral("461.025000")));
    EXPECT_FALSE(html.contains(QStringLiteral("Detailed Report"))) << "the title is translated";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("1.jpg")))) << "only the handout shows pictures";
}

// The paper follows the user's locale; the handout is one page, the
// detailed report of the 16-channel profile three pages of A4 or letter.
TEST_F(ReportCommand, PdfReportsHaveTheirPagesAndTheLocalesPaper)
{
    const struct
    {
        const char *kind;
        const char *lang;
        int pages;
        const char *paper;
    } rows[] = {
        {"--handout", "en_GB.UTF-8", 1, "(A4)"},
        {"--detailed", "en_GB.UTF-8", 3, "(A4)"},
        {"--handout", "en_US.UTF-8", 1, "(letter)"},
        {"--detailed", "en_US.UTF-8", 3, "(letter)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.lang);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QLatin1String(row.lang));
        environment.remove(QStringLiteral("LC_ALL"));
        const QString out = dir.filePath(QStringLiteral("report %1 %2.pdf").arg(QLatin1String(row.kind), QLatin1String(row.lang)));
        const CliRun run = RunCli({QStringLiteral("report"), Profile(), QLatin1String(row.kind), QStringLiteral("-o"), out},
                                  environment);
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        const PdfInfo info = ReadPdfInfo(out);
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(info.pages, row.pages);
        EXPECT_TRUE(info.pageSize.endsWith(QLatin1String(row.paper))) << qPrintable(info.pageSize);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("1.jpg")))) << "the PDF carries its pictures";
    }
}

TEST_F(ReportCommand, RefusesWhatItCannotDo)
{
    const QString out = dir.filePath(QStringLiteral("r.htm"));
    const struct
    {
        const char *name;
        QStringList arguments;
        int status;
    } rows[] = {
        {"no kind", {Profile(), QStringLiteral("-o"), out}, 2},
        {"both kinds", {Profile(), QStringLiteral("--handout"), QStringLiteral("--detailed"), QStringLiteral("-o"), out}, 2},
        {"no output", {Profile(), QStringLiteral("--detailed")}, 2},
        {"PDF into a missing folder",
         {Profile(), QStringLiteral("--detailed"), QStringLiteral("-o"), dir.filePath(QStringLiteral("none/r.pdf"))},
         1},
        {"unknown language",
         {Profile(), QStringLiteral("--detailed"), QStringLiteral("--language"), QStringLiteral("Klingon"), QStringLiteral("-o"), out},
         1},
        {"missing profile", {dir.filePath(QStringLiteral("none.ra9")), QStringLiteral("--detailed"), QStringLiteral("-o"), out}, 1},
        {"output over the input", {Profile(), QStringLiteral("--detailed"), QStringLiteral("-o"), Profile()}, 1},
        {"no dealer texts in German",
         {Profile(), QStringLiteral("--handout"), QStringLiteral("--language"), QStringLiteral("German"), QStringLiteral("-o"), out},
         1},
    };
    for (const auto &row : rows) {
        const CliRun run = RunCli(QStringList{QStringLiteral("report")} + row.arguments);
        EXPECT_EQ(run.status, row.status) << row.name << ": " << qPrintable(run.err);
        EXPECT_FALSE(run.err.isEmpty()) << row.name;
        EXPECT_FALSE(QFile::exists(out)) << row.name;
    }
}

} // namespace
