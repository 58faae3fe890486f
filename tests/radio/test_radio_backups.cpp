// The radios' backups on disk: where Keep puts a radio's image and profile,
// the listing (one radio or all, newest first), serials that are no safe
// folder name, and pruning (a year, the newest three, once a day), with the
// clock faked and old backups faked by their file names.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileImage.h"
#include "model/RadioDataModel.h"
#include "radio/RadioBackups.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/TextFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using VC = VirtualCP;

const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0, 0));

// A display radio's image as a write would build it from its template (the
// installation loaded), with the serial and model characters given.
VirtualCP Radio(const QByteArray &serial, const QByteArray &modelCharacters = "ZRD")
{
    QString text;
    EXPECT_TRUE(LoadTextFile(StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9"),
                             text));
    CRadioDataModel model;
    EXPECT_TRUE(model.LoadProfile(text, false));
    CRadioIdentity radio;
    radio.codeplugVersion = 3;
    VirtualCP image;
    GetVirtualCPData(model, image, radio);
    image.Set(VC::kFirmwarePhase, quint8('R'));
    image.SetCharacter(VC::kFirmwareVersion, quint8('1'));
    image.SetCharacter(VC::kFirmwareRevision, quint8('7'));
    image.Set(VC::kSerial, serial);
    for (int i = 0; i < 3; ++i)
        image.SetModelCharacter(i, quint8(modelCharacters[i]));
    return image;
}

class RadioBackupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        backups.SetClock([this] { return now; });
    }
    void TearDown() override { CAppContext::Instance().Reset(); }

    // A backup as an earlier run left it: an image named for its time.
    void Fake(const QString &serial, const QDateTime &taken)
    {
        const QString name = taken.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        WriteFile(QStringLiteral("%1/%2/%3.img").arg(backups.Folder(), serial, name), Radio(serial.toLatin1()).Save());
    }
    QList<QDateTime> Times(const QString &serial) const
    {
        QList<QDateTime> times;
        for (const RadioBackup &backup : backups.List(serial))
            times << backup.taken;
        return times;
    }

    ScopedConfig config;
    CRadioBackups backups;
    QDateTime now = kNow;
};

TEST_F(RadioBackupsTest, KeepWritesImageAndProfileUnderTheDataFolderAndListsNewestFirst)
{
    EXPECT_EQ(backups.Folder(), config.DataHome() + QStringLiteral("/tarncps/backups"));
    QString error;
    const auto first = backups.Keep(Radio("123ABC4567"), &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->imagePath, backups.Folder() + QStringLiteral("/123ABC4567/2025-06-15_12-00-00.img"));
    EXPECT_EQ(first->profilePath, backups.Folder() + QStringLiteral("/123ABC4567/2025-06-15_12-00-00.ra9"));
    QFile image(first->imagePath);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_EQ(image.readAll(), Radio("123ABC4567").Save());
    EXPECT_TRUE(QFile::exists(first->profilePath)) << first->profileProblem.toStdString();

    // The same second again, a later one, another radio.
    const auto again = backups.Keep(Radio("123ABC4567"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->imagePath, backups.Folder() + QStringLiteral("/123ABC4567/2025-06-15_12-00-00-2.img"));
    now = kNow.addSecs(60);
    ASSERT_TRUE(backups.Keep(Radio("999XYZ0001", "ZRR")));

    const QList<RadioBackup> all = backups.List();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].serial, QStringLiteral("999XYZ0001"));
    EXPECT_EQ(all[0].model, QStringLiteral("ZRR51610"));
    EXPECT_EQ(all[0].taken, kNow.addSecs(60));
    EXPECT_EQ(all[1].imagePath, again->imagePath);
    EXPECT_EQ(all[2].imagePath, first->imagePath);
    EXPECT_EQ(all[2].profilePath, first->profilePath);
    EXPECT_EQ(all[2].model, QStringLiteral("ZRD51610"));
    const QList<RadioBackup> one = backups.List(QStringLiteral("123ABC4567"));
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[0].imagePath, again->imagePath);
    EXPECT_TRUE(backups.List(QStringLiteral("000AAA0000")).isEmpty());
}

TEST_F(RadioBackupsTest, SerialThatIsNoSafeFolderNameStaysInsideTheBackupFolder)
{
    struct Case
    {
        QByteArray serial;
        const char *folder;
    };
    const Case cases[] = {{"123ABC4567", "123ABC4567"}, {"../../etc", "______etc"}, {"a b/c", "a_b_c"},
                          {"", "unknown"},              {"\x01\x02", "__"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(CRadioBackups::SafeName(QString::fromLatin1(c.serial)), QLatin1String(c.folder));
        const auto kept = backups.Keep(Radio(c.serial));
        ASSERT_TRUE(kept);
        EXPECT_EQ(QFileInfo(kept->imagePath).absolutePath(), backups.Folder() + QLatin1Char('/') + QLatin1String(c.folder));
        EXPECT_EQ(backups.List(QLatin1String(c.folder)).size(), 1);
    }
}

// Older than a year goes, unless it is among a radio's newest three.
TEST_F(RadioBackupsTest, PruneRemovesBackupsOlderThanAYearButNeverARadiosNewestThree)
{
    for (int days : {400, 380, 370, 10, 1})
        Fake(QStringLiteral("AAA"), kNow.addDays(-days));
    for (int days : {800, 700})
        Fake(QStringLiteral("BBB"), kNow.addDays(-days));
    for (int days : {366, 364, 363, 362})
        Fake(QStringLiteral("CCC"), kNow.addDays(-days));

    EXPECT_EQ(backups.Prune(), 3);
    EXPECT_EQ(Times(QStringLiteral("AAA")), (QList<QDateTime>{kNow.addDays(-1), kNow.addDays(-10), kNow.addDays(-370)}));
    EXPECT_EQ(Times(QStringLiteral("BBB")), (QList<QDateTime>{kNow.addDays(-700), kNow.addDays(-800)}));
    EXPECT_EQ(Times(QStringLiteral("CCC")),
              (QList<QDateTime>{kNow.addDays(-362), kNow.addDays(-363), kNow.addDays(-364)}));
}

TEST_F(RadioBackupsTest, PruningRunsAtMostOnceADayAndKeepRunsItWhenDue)
{
    for (int days : {1, 2, 3})
        Fake(QStringLiteral("AAA"), kNow.addDays(-days));
    EXPECT_EQ(backups.PruneIfDue(), 0); // nothing old yet; the time is recorded
    EXPECT_TRUE(QFile::exists(backups.Folder() + QStringLiteral("/last-prune")));

    Fake(QStringLiteral("AAA"), kNow.addDays(-500));
    now = kNow.addSecs(23 * 3600);
    EXPECT_EQ(backups.PruneIfDue(), 0);
    EXPECT_EQ(backups.List().size(), 4);

    // A day later the next backup kept prunes.
    now = kNow.addSecs(25 * 3600);
    ASSERT_TRUE(backups.Keep(Radio("AAA")));
    EXPECT_EQ(backups.List().size(), 4);
    EXPECT_FALSE(Times(QStringLiteral("AAA")).contains(kNow.addDays(-500)));
}

mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// A backup holds the radio's password: only the user may read it, also
// where an earlier version left the folder open to all.
TEST_F(RadioBackupsTest, BackupsAreTheUsersAlone)
{
    ASSERT_TRUE(QDir().mkpath(backups.Folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(backups.Folder()).constData(), 0755), 0);
    const auto kept = backups.Keep(Radio("123ABC4567"));
    ASSERT_TRUE(kept);
    ASSERT_FALSE(kept->profilePath.isEmpty()) << kept->profileProblem.toStdString();
    for (const QString &folder : {backups.Folder(), backups.Folder() + QStringLiteral("/123ABC4567")})
        EXPECT_EQ(ModeOf(folder), 0700u) << folder.toStdString();
    for (const QString &file : {kept->imagePath, kept->profilePath, backups.Folder() + QStringLiteral("/last-prune")})
        EXPECT_EQ(ModeOf(file), 0600u) << file.toStdString();
}

// Pruning removes what the program kept, inside the backups folder, and
// nothing a link leads to.
TEST_F(RadioBackupsTest, PruningNeverReachesOutsideTheBackupsFolder)
{
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath(QStringLiteral("OUT"));
    for (int days : {900, 800, 700, 600})
        WriteFile(QStringLiteral("%1/%2.img").arg(elsewhere, kNow.addDays(-days).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))),
                  Radio("OUT").Save());
    ASSERT_TRUE(QDir().mkpath(backups.Folder() + QStringLiteral("/AAA")));
    // A radio's folder that is a link, and a backup file that is a link.
    ASSERT_TRUE(QFile::link(elsewhere, backups.Folder() + QStringLiteral("/OUT")));
    for (int days : {400, 390, 380})
        Fake(QStringLiteral("AAA"), kNow.addDays(-days));
    const QString linkedImage = backups.Folder() + QStringLiteral("/AAA/2020-01-01_00-00-00.img");
    ASSERT_TRUE(QFile::link(QDir(elsewhere).entryInfoList(QDir::Files).first().filePath(), linkedImage));

    EXPECT_TRUE(backups.List(QStringLiteral("OUT")).isEmpty());
    EXPECT_EQ(backups.List().size(), 3);
    EXPECT_EQ(backups.Prune(), 0) << "three of a radio are kept; nothing else is ours";
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(QFileInfo(linkedImage).isSymLink());
}

// What else may stand in the folder does not stop a backup or a listing:
// last-prune as a link to an endless device, an image as a named pipe or a
// sparse file of 1.5 GB.
TEST_F(RadioBackupsTest, LinksPipesAndHugeFilesStopNeitherAKeepNorAListing)
{
    ASSERT_TRUE(QDir().mkpath(backups.Folder() + QStringLiteral("/AAA")));
    const QString lastPrune = backups.Folder() + QStringLiteral("/last-prune");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), lastPrune));
    ASSERT_EQ(::mkfifo(QFile::encodeName(backups.Folder() + QStringLiteral("/AAA/2025-06-01_00-00-00.img")).constData(), 0600), 0);
    {
        QFile huge(backups.Folder() + QStringLiteral("/AAA/2025-06-02_00-00-00.img"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(1536) * 1024 * 1024));
    }

    QElapsedTimer timer;
    timer.start();
    QString error;
    ASSERT_TRUE(backups.Keep(Radio("AAA"), &error)) << error.toStdString();
    const QList<RadioBackup> listed = backups.List(QStringLiteral("AAA"));
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(listed.size(), 2) << "the pipe is no backup";
    EXPECT_EQ(listed[0].model, QStringLiteral("ZRD51610"));
    EXPECT_TRUE(listed[1].model.isEmpty()) << "the huge file is not read";
    EXPECT_FALSE(QFileInfo(lastPrune).isSymLink());
    EXPECT_EQ(ModeOf(lastPrune), 0600u);
}

} // namespace
