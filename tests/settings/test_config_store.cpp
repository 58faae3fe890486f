// The configuration store with its machine and user levels in temporary
// folders: the accessors, the start-up check and the dealer texts.

#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/ConfigurationCheck.h"
#include "settings/DealerInfo.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using ConfigStore::Level;

// Each test starts from an empty store: m_config supplies the temporary machine and user files
// that the accessors read. Where a test needs a pristine store per loop case, it makes a local
// ScopedConfig, and the expectations assume that the newer one is the store in use while it lives.
class ConfigStoreTest : public ::testing::Test
{
protected:
    // CAppContext::Instance() is one object for the whole process, so a language set by one test
    // would leak into the next without this reset.
    void SetUp() override { CAppContext::Instance().Reset(); }
    void TearDown() override { CAppContext::Instance().Reset(); }

    // A user-level dealer text as the program reads it back.
    static QString UserText(const QString &language, const char *value)
    {
        // The key has the form Language/<language>/<value>, for example
        // Language/German/DealerInfoLeft.
        const QString key = QStringLiteral("Language/%1/%2").arg(language, QLatin1String(value));
        // An empty optional means the value is absent at the user level. A present but empty value
        // gives a list instead.
        const std::optional<QStringList> text = ConfigStore::ReadMultiString(Level::User, key);
        // The strings are joined with | so a two-string value A, B reads back as A|B. A single
        // string comes back unchanged. The <absent> marker keeps a missing value apart from an
        // empty one.
        return text ? text->join(QStringLiteral("|")) : QStringLiteral("<absent>");
    }

    // Tests compare files and values through this object, so it must outlive every call that reads
    // or writes the store.
    ScopedConfig m_config;
    // Collects the texts the code under test would show. Tests expect it to stay empty or to hold
    // exactly message 130.
    CapturingPrompt m_sink;
};

// ------------------------------------------------------------------ accessors

TEST_F(ConfigStoreTest, AbsentValues)
{
    // With nothing written, each string getter returns an empty QString and each flag getter
    // returns -1 as its absent mark.
    EXPECT_EQ(GetInstallPath(), QString());
    EXPECT_EQ(GetCurrentLanguage(), QString());
    EXPECT_EQ(GetDefaultLanguage(), QString());
    EXPECT_EQ(GetShowContextHelp(), -1);
    EXPECT_EQ(GetMachineShowContextHelp(), -1);
    // The help path also needs the application's language, so one is set here. The empty result
    // then comes from the missing configuration and not from a missing language.
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
    EXPECT_EQ(GetHelpFilePath(), QString());
    EXPECT_EQ(GetGUIResourcePath(), QString());
    // Only getters ran above, and the user file must still not exist.
    EXPECT_FALSE(QFile::exists(m_config.UserFile())) << "reading creates nothing";
}

TEST_F(ConfigStoreTest, EachValueComesFromItsLevel)
{
    // The same names at the other level do not count.
    m_config.WriteUser(QStringLiteral("InstallPath"), QStringLiteral("/user/path"));
    // InstallPath and DefaultLanguage are read only from the machine level, and CurrentLanguage
    // and ShowContextHelp only from the user level. So the values written here at the wrong level
    // are all ignored. GetMachineShowContextHelp is the one getter that reads the machine flag.
    m_config.WriteUser(QStringLiteral("DefaultLanguage"), QStringLiteral("German"));
    m_config.WriteMachine(QStringLiteral("CurrentLanguage"), QStringLiteral("German"));
    m_config.WriteMachine(QStringLiteral("ShowContextHelp"), 0);
    EXPECT_EQ(GetInstallPath(), QString());
    EXPECT_EQ(GetDefaultLanguage(), QString());
    EXPECT_EQ(GetCurrentLanguage(), QString());
    EXPECT_EQ(GetShowContextHelp(), -1);
    EXPECT_EQ(GetMachineShowContextHelp(), 0);

    // A value with a comma and a space checks that the string comes back whole and is not split
    // into parts.
    m_config.WriteMachine(QStringLiteral("InstallPath"), QStringLiteral("/opt/tarn, dealer"));
    m_config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    EXPECT_EQ(GetInstallPath(), QStringLiteral("/opt/tarn, dealer"));
    EXPECT_EQ(GetDefaultLanguage(), QStringLiteral("English"));

    // Writing goes to the user level only.
    const QByteArray machine = [this] {
        // The machine file's bytes are taken before the write so they can be compared exactly
        // afterwards. An unreadable file gives an empty snapshot.
        QFile file(m_config.MachineFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A true result means the value reached the user level, as the next two checks confirm.
    EXPECT_TRUE(SetCurrentLanguage(QStringLiteral("German")));
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("German"));
    EXPECT_EQ(m_config.ReadUser(QStringLiteral("CurrentLanguage")).toString(), QStringLiteral("German"));
    QFile file(m_config.MachineFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The machine file must be byte-for-byte what it was before SetCurrentLanguage.
    EXPECT_EQ(file.readAll(), machine);
}

// Any non-zero flag is stored as 1 and zero as 0, so 2, -1 and 0x10000 all store 1. The cases run
// in order on one store, so each write replaces the last one, even when the stored value stays 1.
TEST_F(ConfigStoreTest, SetShowContextHelpStoresZeroOrOne)
{
    const struct
    {
        int flag;
        int stored;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {0x10000, 1}};
    for (const auto &c : cases) {
        EXPECT_TRUE(SetShowContextHelp(c.flag));
        EXPECT_EQ(GetShowContextHelp(), c.stored) << c.flag;
        EXPECT_EQ(m_config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), c.stored) << c.flag;
    }
}

// A language file path is the machine InstallPath, a slash, and that language's relative value.
// The German resource below shows the result.
TEST_F(ConfigStoreTest, LanguageFilePathsJoinInstallPath)
{
    m_config.WriteMachine(QStringLiteral("InstallPath"), QStringLiteral("/opt/tarncps"));
    m_config.WriteMachine(QStringLiteral("Language/English/HelpFileName"), QStringLiteral("help/English"));
    m_config.WriteMachine(QStringLiteral("Language/German/HelpFileName"), QStringLiteral("help/German"));
    m_config.WriteMachine(QStringLiteral("Language/German/GUIResource"), QStringLiteral("languages/tarncps_de.qm"));

    // The resource follows the user's CurrentLanguage ...
    EXPECT_EQ(GetGUIResourcePath(), QString());
    // GetGUIResourcePath takes its language from the user-level CurrentLanguage. The file name it
    // joins comes from the machine level.
    m_config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("German"));
    EXPECT_EQ(GetGUIResourcePath(), QStringLiteral("/opt/tarncps/languages/tarncps_de.qm"));
    m_config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    // English has a HelpFileName but no GUIResource. The result is empty, not the bare install
    // path.
    EXPECT_EQ(GetGUIResourcePath(), QString()) << "English has no resource value";

    // ... the help file the application's current language.
    EXPECT_EQ(GetHelpFilePath(), QString());
    // At this point the user level says English, yet the German help file is returned. The help
    // path follows CAppContext alone.
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("German"));
    EXPECT_EQ(GetHelpFilePath(), QStringLiteral("/opt/tarncps/help/German"));
    // "english" in lower case finds nothing even though an English entry exists.
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("english"));
    EXPECT_EQ(GetHelpFilePath(), QString()) << "language names are exact";
}

// full has 5 + 1100 = 1105 characters. Reads keep at most 1023 characters, so 1022 and 1023 come
// back whole, while 1024 and 1105 both come back as 1023.
TEST_F(ConfigStoreTest, StringsLongerThan1023CharactersAreCut)
{
    const QString full = QStringLiteral("/opt/") + QString(1100, QLatin1Char('x'));
    for (int length : {1022, 1023, 1024, 1105}) {
        m_config.WriteMachine(QStringLiteral("InstallPath"), full.left(length));
        EXPECT_EQ(GetInstallPath(), full.left(std::min(length, 1023))) << length;
    }
    m_config.WriteUser(QStringLiteral("CurrentLanguage"), full);
    // The cut applies to user-level values as well.
    EXPECT_EQ(GetCurrentLanguage().size(), 1023);
}

// ------------------------------------------------------- start-up configuration

TEST_F(ConfigStoreTest, FirstStartFillsUserLevelAndSecondKeepsIt)
{
    // First start: the machine level holds the defaults and the user level is empty.
    m_config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("German"));
    m_config.WriteMachine(QStringLiteral("ShowContextHelp"), 1);
    // A value made of two strings, so the copy can be seen joining them.
    m_config.WriteMachine(QStringLiteral("Language/German/DealerInfoLeft"),
                          QStringList{QStringLiteral("A"), QStringLiteral("B")});
    m_config.WriteMachine(QStringLiteral("Language/German/DealerInfoRight"), QStringLiteral("Velmora, Inc."));
    m_config.WriteMachine(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("English text"));

    // The check copies DefaultLanguage into the user's CurrentLanguage, the machine flag into
    // ShowContextHelp, and that language's three dealer texts.
    ASSERT_TRUE(CheckConfiguration());
    EXPECT_TRUE(m_sink.texts.isEmpty());
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("German"));
    EXPECT_EQ(GetShowContextHelp(), 1);
    // Every NUL between the strings of a factory value becomes CR LF.
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoLeft"), QStringLiteral("A\r\nB\r\n"));
    // A single string also gains a trailing CR LF. Since no | appears in what is read back, each
    // copied text is stored as one string.
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoRight"), QStringLiteral("Velmora, Inc.\r\n"));
    // A factory text that is absent arrives as an empty text.
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoMiddle"), QString());
    // Only the current language's texts are copied.
    EXPECT_EQ(UserText(QStringLiteral("English"), "DealerInfoLeft"), QStringLiteral("<absent>"));

    // The next start finds the user's values and keeps them, whatever the
    // machine level says now.
    ASSERT_TRUE(SetShowContextHelp(0));
    // The user changes the flag to 0, and then every machine default changes, including a middle
    // text that was absent at the first start.
    m_config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    m_config.WriteMachine(QStringLiteral("ShowContextHelp"), 1);
    m_config.WriteMachine(QStringLiteral("Language/German/DealerInfoLeft"), QStringLiteral("changed"));
    m_config.WriteMachine(QStringLiteral("Language/German/DealerInfoMiddle"), QStringLiteral("added later"));

    // The second check finds the user values and copies nothing. The middle text stays empty even
    // though the machine level now has one.
    ASSERT_TRUE(CheckConfiguration());
    EXPECT_TRUE(m_sink.texts.isEmpty());
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("German"));
    EXPECT_EQ(GetShowContextHelp(), 0);
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoLeft"), QStringLiteral("A\r\nB\r\n"));
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoMiddle"), QString());
}

// Only a machine value of 1 becomes 1, and 2, 0 and -5 all become 0. This differs from
// SetShowContextHelp, which stores 1 for any non-zero flag.
TEST_F(ConfigStoreTest, MachineShowContextHelpBecomesZeroOrOne)
{
    const struct
    {
        int machine;
        int user;
    } cases[] = {{1, 1}, {2, 0}, {0, 0}, {-5, 0}};
    for (const auto &c : cases) {
        // A fresh store per case, so a user value left by the previous case cannot make the check
        // skip the copy.
        ScopedConfig config;
        config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        config.WriteMachine(QStringLiteral("ShowContextHelp"), c.machine);
        EXPECT_TRUE(CheckConfiguration()) << c.machine;
        EXPECT_EQ(config.ReadUser(QStringLiteral("ShowContextHelp")).toInt(), c.user) << c.machine;
    }
    EXPECT_TRUE(m_sink.texts.isEmpty());
}

// The check passes when a language exists at either level and a ShowContextHelp exists at either
// level. Otherwise it fails and shows message 130 once.
TEST_F(ConfigStoreTest, MissingConfigurationShows130)
{
    // The expected text is whatever the English string table holds for message 130.
    const QStringList fatal{EnglishString(130)};
    const struct
    {
        const char *name;
        bool defaultLanguage;
        bool userLanguage;
        bool machineHelp;
        bool userHelp;
        bool passes;
    } cases[] = {
        {"no language at either level", false, false, true, false, false},
        {"no ShowContextHelp at either level", true, false, false, false, false},
        {"user language, no machine language", false, true, true, false, true},
        {"user ShowContextHelp, none at machine", true, false, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedConfig config;
        // The sink belongs to the fixture and outlives each case's store, so it is emptied here.
        m_sink.texts.clear();
        if (c.defaultLanguage)
            config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        if (c.userLanguage)
            config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("German"));
        if (c.machineHelp)
            config.WriteMachine(QStringLiteral("ShowContextHelp"), 1);
        if (c.userHelp)
            config.WriteUser(QStringLiteral("ShowContextHelp"), 0);

        EXPECT_EQ(CheckConfiguration(), c.passes);
        EXPECT_EQ(m_sink.texts, c.passes ? QStringList() : fatal);
        // In the first case the machine flag exists, yet nothing reaches the user level. The
        // language is checked before the flag is copied.
        if (!c.defaultLanguage && !c.userLanguage) {
            EXPECT_FALSE(config.ReadUser(QStringLiteral("ShowContextHelp")).isValid()) << "the check stopped";
        }
    }
}

// The user folder would have to be made beneath a plain file, which cannot be done.
TEST_F(ConfigStoreTest, UserFolderThatCannotBeCreatedShows130)
{
    m_config.WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    m_config.WriteMachine(QStringLiteral("ShowContextHelp"), 1);
    // WriteFile returns the path of the file it wrote, which becomes the blocking file.
    const QString blocker = WriteFile(m_config.Root() + QStringLiteral("/plain-file"), "not a folder");
    qputenv("XDG_CONFIG_HOME", (blocker + QStringLiteral("/config")).toUtf8()); // restored by m_config

    EXPECT_FALSE(CheckConfiguration());
    EXPECT_EQ(m_sink.texts, QStringList{EnglishString(130)});
    // Once the user level cannot be written, both setters return false rather than failing
    // silently.
    EXPECT_FALSE(SetCurrentLanguage(QStringLiteral("English")));
    EXPECT_FALSE(SetShowContextHelp(1));
}

// ------------------------------------------------------------------ dealer texts

TEST_F(ConfigStoreTest, DealerTextCopyNeedsALanguage)
{
    // There is no user CurrentLanguage yet, so the copy has no language to work with and writes
    // nothing.
    m_config.WriteMachine(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("factory"));
    CopyDealerInfoDefaults();
    EXPECT_EQ(UserText(QStringLiteral("English"), "DealerInfoLeft"), QStringLiteral("<absent>"));

    // The copy fills only texts the user level lacks. The dealer's own right text must survive
    // unchanged.
    m_config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    m_config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), QStringLiteral("the dealer's own"));
    CopyDealerInfoDefaults();
    // A copied factory text gains its CR LF here as it does in the start-up check.
    EXPECT_EQ(UserText(QStringLiteral("English"), "DealerInfoLeft"), QStringLiteral("factory\r\n"));
    EXPECT_EQ(UserText(QStringLiteral("English"), "DealerInfoRight"), QStringLiteral("the dealer's own"));
}

TEST_F(ConfigStoreTest, ReadDealerInfoOfTheCurrentLanguage)
{
    // The values are preset so that success visibly overwrites them.
    QString left = QStringLiteral("L"), right = QStringLiteral("R"), middle = QStringLiteral("M");
    EXPECT_FALSE(ReadDealerInfo(left, right, middle)) << "no current language";

    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("German"));
    ASSERT_TRUE(ConfigStore::WriteMultiString(QStringLiteral("Language/German/DealerInfoLeft"),
                                              {QStringLiteral("Velmora, Inc.\r\nMain St. 1")}));
    ASSERT_TRUE(ConfigStore::WriteMultiString(QStringLiteral("Language/German/DealerInfoRight"),
                                              {QStringLiteral("call = 555; \"fax\" \\ 556")}));
    // All three texts must be present; two of three is a failure.
    EXPECT_FALSE(ReadDealerInfo(left, right, middle)) << "the middle text is missing";

    // One empty string counts as present.
    ASSERT_TRUE(ConfigStore::WriteMultiString(QStringLiteral("Language/German/DealerInfoMiddle"), {QString()}));
    ASSERT_TRUE(ReadDealerInfo(left, right, middle));
    EXPECT_EQ(left, QStringLiteral("Velmora, Inc.\r\nMain St. 1"));
    // Quotes, a backslash, a semicolon and an equals sign come back unchanged, so the store's own
    // file format must not alter them.
    EXPECT_EQ(right, QStringLiteral("call = 555; \"fax\" \\ 556"));
    EXPECT_EQ(middle, QString());

    // Another language's texts are not read.
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
    // The German texts exist but are not used for English.
    EXPECT_FALSE(ReadDealerInfo(left, right, middle));
}

// What the Dealer Information dialog opens with, or the message that keeps
// it closed.
TEST_F(ConfigStoreTest, DealerTextsForTheDialog)
{
    // Lengths at, one past and two past the 250 characters the dialog fields hold.
    const QString x250(250, u'x'), x251(251, u'x'), x252(252, u'x');
    // An invalid QVariant means the value is not written at all.
    const QVariant absent;
    struct Case
    {
        const char *name;
        QString language;
        QVariant left, right, middle; // user values of German; invalid: absent
        int messageId;
        DealerTexts shown;
    };
    // DealerTexts lists its fields as left, middle, right, while the case columns are left, right,
    // middle. That is why a right value appears third in the shown texts.
    const Case cases[] = {
        {"no language", QString(), QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("M"), Msg::LanguageTypeError, {}},
        {"no key of the language", QStringLiteral("English"), QStringLiteral("L"), QStringLiteral("R"),
         QStringLiteral("M"), Msg::OpenRegistryFailed, {}},
        {"all three", QStringLiteral("German"), QStringLiteral("A\r\nB"), QStringLiteral("call 555"), QString(), 0,
         {QStringLiteral("A\r\nB"), QString(), QStringLiteral("call 555")}},
        {"250 characters", QStringLiteral("German"), x250, QString(), QString(), 0, {x250, QString(), QString()}},
        // 502 bytes still pass; the fields hold 250.
        {"251 characters", QStringLiteral("German"), QString(), x251, QString(), 0, {QString(), QString(), x250}},
        {"251 ending in a line break", QStringLiteral("German"), QString(), QString(),
         QString(249, u'y') + QStringLiteral("\r\n"), 0, {QString(), QString(249, u'y'), QString()}},
        {"252 characters", QStringLiteral("German"), QString(), QString(), x252, Msg::DealerInfoTooLong, {}},
        // Several strings: each with its NUL and one more, 2 * (1 + 126 + 126) bytes.
        {"two strings of 125", QStringLiteral("German"), QStringList{QString(125, u'a'), QString(125, u'b')}, QString(),
         QString(), Msg::DealerInfoTooLong, {}},
        {"two short strings", QStringLiteral("German"), QStringList{QStringLiteral("A"), QStringLiteral("B")},
         QString(), QString(), 0, {QStringLiteral("A\r\nB"), QString(), QString()}},
        {"middle missing", QStringLiteral("German"), QStringLiteral("L"), QStringLiteral("R"), absent,
         Msg::LoadDealerInfoFailed, {}},
        // The size of every value is looked at before a missing one counts.
        {"left missing, middle too long", QStringLiteral("German"), absent, QStringLiteral("R"), x252,
         Msg::DealerInfoTooLong, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no user file, so texts from an earlier case cannot linger.
        QFile::remove(m_config.UserFile());
        // The first case sets an empty language.
        CAppContext::Instance().SetCurrentLanguage(c.language);
        const struct
        {
            const char *value;
            const QVariant &stored;
        } values[] = {{"DealerInfoLeft", c.left}, {"DealerInfoRight", c.right}, {"DealerInfoMiddle", c.middle}};
        // Only German keys are ever written, so the English case finds no key for its language.
        for (const auto &v : values)
            if (v.stored.isValid())
                m_config.WriteUser(QStringLiteral("Language/German/") + QLatin1String(v.value), v.stored);

        const DealerInfoForDialog found = ReadDealerInfoForDialog();
        EXPECT_EQ(found.messageId, c.messageId);
        EXPECT_EQ(found.texts.left, c.shown.left);
        EXPECT_EQ(found.texts.middle, c.shown.middle);
        EXPECT_EQ(found.texts.right, c.shown.right);
    }
    // Every case above, including the failures, left the sink empty.
    EXPECT_TRUE(m_sink.texts.isEmpty()) << "the core only answers; the dialog tells";
}

TEST_F(ConfigStoreTest, DealerTextsAreWrittenInTheProgramsForm)
{
    // Without a language nothing is written and the user file is not even created.
    EXPECT_EQ(WriteDealerInfo({QStringLiteral("a"), QString(), QString()}), Msg::LanguageTypeError);
    EXPECT_FALSE(QFile::exists(m_config.UserFile()));

    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("German"));
    // Every kind of line break is stored as CR LF, one string a text; a text
    // longer than the dialog shows is cut.
    const QString mixed = QStringLiteral("1\n2\r3\r\n4") + QChar(QChar::ParagraphSeparator) + QStringLiteral("5");
    // The raw text has 10 characters. Counted with every line break as CR LF, it is 5 digits plus
    // 4 × 2 = 13, the stored form below.
    EXPECT_EQ(DealerTextLength(mixed), 13);
    // 0 means success. The 300-character right text is cut to 250.
    ASSERT_EQ(WriteDealerInfo({mixed, QString(), QString(300, u'z')}), 0);
    // The left text is stored as one plain string.
    EXPECT_EQ(m_config.ReadUser(QStringLiteral("Language/German/DealerInfoLeft")).toString(),
              QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"));
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoLeft"), QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"));
    // The empty middle text is written rather than skipped, so a later read still finds all three.
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoMiddle"), QString()) << "empty, yet present";
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoRight"), QString(250, u'z'));

    const DealerInfoForDialog found = ReadDealerInfoForDialog();
    EXPECT_EQ(found.messageId, 0);
    // Reading back through the dialog path returns exactly what was written.
    EXPECT_EQ(found.texts, (DealerTexts{QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"), QString(), QString(250, u'z')}));
    // Only the current language's keys were written.
    EXPECT_EQ(UserText(QStringLiteral("English"), "DealerInfoLeft"), QStringLiteral("<absent>"));
}

TEST_F(ConfigStoreTest, DealerTextWriteFailuresNameTheirMessage)
{
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("German"));
    // Known old values are written first, so the effect of the failed write can be checked.
    ASSERT_EQ(WriteDealerInfo({QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")}), 0);
    {
        // The store opens but cannot take the new file.
        ScopedFileSizeLimit full(16);
        // The store could be opened, so the failure is reported as a write failure.
        EXPECT_EQ(WriteDealerInfo({QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("new")}),
                  Msg::WriteRegistryFailed);
    }
    // The failed write left the earlier left text in place.
    EXPECT_EQ(UserText(QStringLiteral("German"), "DealerInfoLeft"), QStringLiteral("old"));

    // A file where the store's folder belongs: it cannot be opened at all.
    const QString folder = QFileInfo(m_config.UserFile()).absolutePath();
    // The user folder is replaced by a file of the same name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    WriteFile(folder, "in the way");
    // Now the store cannot be opened at all, which gives the open failure rather than the write
    // failure.
    EXPECT_EQ(WriteDealerInfo({QStringLiteral("new"), QString(), QString()}), Msg::OpenRegistryFailed);
}

TEST_F(ConfigStoreTest, FactoryTextsOfTheInstaller)
{
    // The machine configuration the install step writes, read as it is.
    QFile source(QStringLiteral(TARN_SOURCE_DIR "/installation/machine.conf.in"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The template's install path placeholder is replaced by the staged installation, so the paths
    // it names point at real files.
    WriteFile(m_config.MachineFile(), source.readAll().replace("@TARN_INSTALL_PATH@", StagedInstallation().toUtf8()));

    // The shipped defaults must pass the check with no message and give English with context help
    // on.
    ASSERT_TRUE(CheckConfiguration());
    EXPECT_TRUE(m_sink.texts.isEmpty());
    EXPECT_EQ(GetInstallPath(), StagedInstallation());
    EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(GetShowContextHelp(), 1);

    // The help path follows the application's language, so the configured one is copied in first.
    CAppContext::Instance().SetCurrentLanguage(GetCurrentLanguage());
    // The help folder must contain an index.html.
    EXPECT_TRUE(QFileInfo(GetHelpFilePath() + QStringLiteral("/index.html")).isFile()) << qPrintable(GetHelpFilePath());
    QString left, right, middle;
    // The factory dealer texts arrive with CR LF line ends, and the middle text is empty.
    ASSERT_TRUE(ReadDealerInfo(left, right, middle));
    EXPECT_EQ(left, QStringLiteral("Authorised Velmora dealer\r\n(your shop name and address)\r\n"));
    EXPECT_EQ(right, QStringLiteral("Service and support:\r\n(your phone and e-mail)\r\n"));
    EXPECT_EQ(middle, QString());

    // The template must also name a German GUI resource that exists in the staged installation.
    ASSERT_TRUE(SetCurrentLanguage(QStringLiteral("German")));
    EXPECT_TRUE(QFileInfo(GetGUIResourcePath()).isFile()) << qPrintable(GetGUIResourcePath());
}

} // namespace
