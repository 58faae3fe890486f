// tarncps-cli report: the same report file the desktop program writes, with
// the handout's pictures in a folder of its own beside it and the dealer's
// own files left alone, in the user's language or another one, on a fresh
// account too, and the refusals a script needs to see.

#include "support/CliRunner.h"
#include "support/PdfInfo.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        // User-level dealer texts for English: one needing HTML escaping (&, <, >), one in
        // Cyrillic script, and an empty one.
        config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("Radio & Co <North>"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoMiddle"), QStringLiteral("Пример"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), QString());
    }

    static QString Profile()
    {
        return StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");
    }

    static QByteArray Contents(const QString &path)
    {
        QFile file(path);
        // Returns empty bytes when the file cannot be read.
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
    // The report must start with three fixed marker bytes and end in one NUL byte. Both are cut
    // off before the rest is read as UTF-8.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith(QByteArray(1, '\0')));
    const QString html = QString::fromUtf8(bytes.mid(3).chopped(1));
    // The dealer texts must appear HTML-escaped, each followed by <BR>.
    EXPECT_TRUE(html.contains(QStringLiteral("Radio &amp; Co &lt;North&gt;<BR>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Пример<BR>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Customer Handout")));
    // The text $# must appear nowhere in the finished report.
    EXPECT_FALSE(html.contains(QStringLiteral("$#")));
    // The pictures in a folder of the report's own, the report pointing there.
    for (const char *picture : {"HandoutHeader.jpg", "HandoutFooter.jpg", "Display.jpg", "1.jpg", "10.jpg"}) {
        EXPECT_TRUE(html.contains(QStringLiteral("src=\"handout_files/%1\"").arg(QLatin1String(picture)))) << picture;
        // Each picture must be a byte-for-byte copy of the installation's Report picture, and none
        // may land beside the report itself.
        EXPECT_EQ(Contents(dir.filePath(QStringLiteral("handout_files/%1").arg(QLatin1String(picture)))),
                  Contents(StagedInstallation() + QStringLiteral("/Report/") + QLatin1String(picture)))
            << picture;
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(picture)))) << picture;
    }
}

// A folder where the dealer keeps pictures of the same names: the handout
// never replaces them. Those beside it stay; one in the handout's picture
// folder makes it refuse with nothing written.
TEST_F(ReportCommand, HandoutLeavesTheDealersOwnFilesAlone)
{
    QStringList own;
    for (const char *name : {"1.jpg", "7.jpg", "11.jpg", "Display.jpg", "HandoutHeader.jpg", "HandoutFooter.jpg"})
        own << WriteFile(dir.filePath(QLatin1String(name)), QByteArray("the dealer's ") + name);
    const QString out = dir.filePath(QStringLiteral("handout.htm"));
    CliRun run = RunCli({QStringLiteral("report"), Profile(), QStringLiteral("--handout"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    // After a successful run, every one of these files still holds its own text.
    for (const QString &file : own)
        EXPECT_EQ(Contents(file), QByteArray("the dealer's ") + QFileInfo(file).fileName().toUtf8()) << qPrintable(file);

    const QString again = dir.filePath(QStringLiteral("again.htm"));
    // Puts a file into again_files, the picture folder again.htm would use. The run must then
    // fail, name that folder, write no report and add nothing to the folder.
    const QString theirs = WriteFile(dir.filePath(QStringLiteral("again_files/3.jpg")), "the dealer's 3.jpg");
    run = RunCli({QStringLiteral("report"), Profile(), QStringLiteral("--handout"), QStringLiteral("-o"), again});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("again_files"))) << qPrintable(run.err);
    EXPECT_FALSE(QFile::exists(again));
    EXPECT_EQ(Contents(theirs), QByteArray("the dealer's 3.jpg"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("again_files"))).entryList(QDir::Files), QStringList{QStringLiteral("3.jpg")});
}

// An account that never started the desktop program: the handout takes the
// factory dealer texts of its language, as the desktop program's start does.
TEST(ReportCommandFreshAccount, HandoutTakesTheFactoryDealerTexts)
{
    const struct
    {
        const char *language;
        const char *factoryText;
    } rows[] = {{"English", "Authorised Velmora dealer"}, {"German", "Autorisierter Velmora-Händler"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        // A new ScopedConfig and temporary folder are made for each row, and both are destroyed at
        // the end of their pass.
        ScopedConfig config;
        config.InstallMachineLevel(StagedInstallation());
        // The installer's factory texts: lists of lines.
        config.WriteMachine(QStringLiteral("Language/%1/DealerInfoLeft").arg(QLatin1String(row.language)),
                            QStringList{QString::fromUtf8(row.factoryText), QStringLiteral("Main Street 1")});
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("handout.htm"));
        const CliRun run = RunCli({QStringLiteral("report"),
                                   StagedInstallation() + QStringLiteral("/profiletemplate/ZR4400 UHF 4CH Rotary (ZUR50420).ra9"),
                                   QStringLiteral("--handout"), QStringLiteral("--language"), QLatin1String(row.language),
                                   QStringLiteral("-o"), out});
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The two machine-level lines must come out in order, each ended by <BR>.
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(row.factoryText) + QStringLiteral("<BR>Main Street 1<BR>")));
        // After the run, the user-level setting starts with the factory text as well.
        EXPECT_TRUE(config.ReadUser(QStringLiteral("Language/%1/DealerInfoLeft").arg(QLatin1String(row.language)))
                        .toString()
                        .startsWith(QString::fromUtf8(row.factoryText)))
            << "kept for the user, as the desktop program keeps them";
    }
}

// Where the user's texts cannot be kept, the dealer is told where to enter
// them: the menu items as the menu shows them.
TEST(ReportCommandFreshAccount, WithoutAUserStoreTheHintNamesTheMenuItem)
{
    ScopedConfig config;
    config.InstallMachineLevel(StagedInstallation());
    QTemporaryDir dir;
    const QString blocker = WriteFile(dir.filePath(QStringLiteral("blocker")), "a file where a folder should be");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The configuration home lies inside a regular file, so no folder can be created there and no
    // user settings can be stored.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker + QStringLiteral("/user"));
    const QString out = dir.filePath(QStringLiteral("handout.htm"));
    const CliRun run = RunCli({QStringLiteral("report"),
                               StagedInstallation() + QStringLiteral("/profiletemplate/ZR4400 UHF 4CH Rotary (ZUR50420).ra9"),
                               QStringLiteral("--handout"), QStringLiteral("-o"), out},
                              environment);
    EXPECT_EQ(run.status, 1);
    // The error names the menu path for entering dealer texts, and no report is written.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Edit > Dealer Info"))) << qPrintable(run.err);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ReportCommand, DetailedReportInGermanUsesTheComma)
{
    const QString out = dir.filePath(QStringLiteral("detailed.htm"));
    const CliRun run = RunCli({QStringLiteral("report"), Profile(), QStringLiteral("--detailed"), QStringLiteral("--language"),
                               QStringLiteral("German"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QString html = QString::fromUtf8(Contents(out));
    // German uses a comma as the decimal separator, so the dotted form must appear nowhere.
    EXPECT_TRUE(html.contains(QStringLiteral(">1 - 461,025000<")));
    EXPECT_FALSE(html.contains(QStringLiteral("461.025000")));
    EXPECT_FALSE(html.contains(QStringLiteral("Detailed Report"))) << "the title is translated";
    // A detailed report copies no pictures beside itself.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("1.jpg")))) << "only the handout shows pictures";
}

// The paper follows the user's locale; the handout is one page, the
// detailed report of the 16-channel profile two pages of A4 or letter.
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
        {"--detailed", "en_GB.UTF-8", 2, "(A4)"},
        {"--handout", "en_US.UTF-8", 1, "(letter)"},
        {"--detailed", "en_US.UTF-8", 2, "(letter)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.lang);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QLatin1String(row.lang));
        // LANG chooses the locale here. LC_ALL would override LANG, so it is removed.
        environment.remove(QStringLiteral("LC_ALL"));
        // Each row writes its own file, named after its report kind and locale.
        const QString out = dir.filePath(QStringLiteral("report %1 %2.pdf").arg(QLatin1String(row.kind), QLatin1String(row.lang)));
        const CliRun run = RunCli({QStringLiteral("report"), Profile(), QLatin1String(row.kind), QStringLiteral("-o"), out},
                                  environment);
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        const PdfInfo info = ReadPdfInfo(out);
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(info.pages, row.pages);
        // The page size text must end with the paper's name in parentheses.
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
        // The expected status is 2 for wrong usage, and 1 for a well-formed command that cannot be
        // carried out.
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
    };
    for (const auto &row : rows) {
        const CliRun run = RunCli(QStringList{QStringLiteral("report")} + row.arguments);
        EXPECT_EQ(run.status, row.status) << row.name << ": " << qPrintable(run.err);
        EXPECT_FALSE(run.err.isEmpty()) << row.name;
        // In the last row the output path is the profile itself. There, this check only shows that
        // no stray r.htm appeared.
        EXPECT_FALSE(QFile::exists(out)) << row.name;
    }
}

} // namespace
