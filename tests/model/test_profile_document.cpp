// The profile document driven the way the document window and the
// command-line tool drive it: opening, the forms' write protocol, the channel
// and frequency operations with the installed rule script deciding, saving,
// and the exchange with the codeplug image. Every message and question goes
// through a recording prompt; each test takes the ones it expects, and any
// other one fails the test.

#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

// googletest calls a PrintTo overload it can find for a value's type when it prints that value in
// a failure report, so a failed EXPECT_EQ on an EditStatus shows "Refused" rather than a bare
// number.
void PrintTo(EditStatus status, std::ostream *out)
{
    // Each named status prints its name and returns at once; a value outside the five listed
    // enumerators falls out of the switch and prints as its integer.
    switch (status) {
    case EditStatus::Stored: *out << "Stored"; return;
    case EditStatus::Unchanged: *out << "Unchanged"; return;
    case EditStatus::Refused: *out << "Refused"; return;
    case EditStatus::Cancelled: *out << "Cancelled"; return;
    case EditStatus::Failed: *out << "Failed"; return;
    }
    *out << int(status);
}

namespace {

// Most tests start from a copy of this template, because it has presets on buttons, channels on
// shared frequencies and free frequency slots to add into.
const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)"; // 16 channels on 20 of 32 frequencies
// Its four channels fill all four slots, so it is the starting point where a profile must have no
// free channel slot or no repeater operation.
const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";    // no repeater operation, 4 of 4 channels

// Builds the template's full path from the staged installation, e.g. Template(kRotary) ends in
// "/profiletemplate/ZR4400 UHF 4CH Rotary (ZUR50420).ra9".
QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// EXPECT rather than ASSERT, because a googletest ASSERT only compiles in a function returning
// void; on a failed load the failure names the template and the caller gets an empty text.
QString TemplateText(const char *name)
{
    QString text;
    EXPECT_TRUE(LoadTextFile(Template(name), text)) << name;
    return text;
}

// Turns message ids into their loaded strings in the given order, so an expected list compares
// directly with what the recording prompt captured.
QStringList Texts(std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << LoadString(id);
    return texts;
}

// A kind not listed in the switch falls through to "?", so a failure report still prints
// something.
const char *KindName(ProfileChange::Kind kind)
{
    switch (kind) {
    case ProfileChange::Kind::Attribute: return "Attribute";
    case ProfileChange::Kind::Added: return "Added";
    case ProfileChange::Kind::Deleted: return "Deleted";
    case ProfileChange::Kind::Renamed: return "Renamed";
    case ProfileChange::Kind::Replaced: return "Replaced";
    case ProfileChange::Kind::SaveRules: return "SaveRules";
    case ProfileChange::Kind::Restored: return "Restored";
    }
    return "?";
}

// The table is indexed by the node's integer value, so its order has to follow the enumerators'
// values; with ten entries, any value below 0 or above 9 prints as "?".
const char *NodeName(ProfileNode node)
{
    static const char *const names[] = {"Radio",    "GeneralSettings", "AudioSettings", "Buttons",      "Frequencies",
                                        "Channels", "Channel",         "ScanList",      "CustomizedPL", "CustomizedDPL"};
    const int index = static_cast<int>(node);
    return index >= 0 && index < int(std::size(names)) ? names[index] : "?";
}

// "Attribute Channel 3 channel/name": a change as a line a failure report shows.
QString Describe(const ProfileChange &change)
{
    // The position is printed as it comes, so a change to a whole node reads like "Replaced Radio
    // -1".
    QString text = QStringLiteral("%1 %2 %3").arg(QLatin1String(KindName(change.kind)), QLatin1String(NodeName(change.node)))
                       .arg(change.position);
    // The "element/attribute" part is added when either half is non-empty, so a change with an
    // element but no attribute ends in a bare slash, e.g. "Attribute Frequencies 0 frequency/".
    if (!change.element.isEmpty() || !change.attribute.isEmpty())
        text += QLatin1Char(' ') + change.element + QLatin1Char('/') + change.attribute;
    return text;
}

// Every file below a folder with its bytes, by relative path; folders appear
// with an empty entry so that a folder made or removed shows too.
QMap<QString, QByteArray> FolderContents(const QString &root)
{
    QMap<QString, QByteArray> contents;
    // Hidden lets dot files count, NoDotAndDotDot keeps "." and ".." out, and Subdirectories makes
    // the walk reach every level below the root.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Keys are relative to the root, so two snapshots of the same temporary folder compare
        // equal whatever that folder's absolute path is.
        const QString relative = QDir(root).relativeFilePath(path);
        // A folder's key ends in '/' so it cannot collide with a file of the same name, and its
        // value is empty; a file that cannot be opened for reading is left out of the map.
        if (it.fileInfo().isDir())
            contents.insert(relative + QLatin1Char('/'), QByteArray());
        else if (file.open(QIODevice::ReadOnly))
            contents.insert(relative, file.readAll());
    }
    return contents;
}

// The radio identity passed to GetVirtualCPData; only codeplugVersion is set, and every other
// member keeps its default.
CRadioIdentity Radio()
{
    CRadioIdentity radio;
    radio.codeplugVersion = 3;
    return radio;
}

// Each test gets a fresh document bound to the recording prompt, a temporary folder for edited and
// saved profiles, and the lists that the document's Changed and ModifiedChanged signals fill.
class ProfileDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The installation has to be loaded before anything opens a template, because templates
        // and rule scripts come from it; Record then wires the signals before any operation can
        // emit them.
        UseInstallation(StagedInstallation());
        Record(doc);
    }

    void TearDown() override
    {
        // A message or question that no test took with Shown() fails the test here, and the
        // context is reset so the next test loads its installation anew.
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        CAppContext::Instance().Reset();
    }

    // Reset comes between installing and loading so that an installation loaded earlier, such as
    // the staged one from SetUp, is not kept when a test switches to a modified copy.
    void UseInstallation(const QString &path)
    {
        config.InstallMachineLevel(path);
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }

    // Only the fixture's own document is recorded; the extra documents that some tests make
    // (source, again, other) are never passed here, so their signals never reach these lists.
    void Record(CProfileDocument &document)
    {
        QObject::connect(&document, &CProfileDocument::Changed, [this](const ProfileChange &c) { changes << Describe(c); });
        QObject::connect(&document, &CProfileDocument::ModifiedChanged, [this](bool m) { modifiedSignals.push_back(m); });
    }

    // The messages and questions shown since the last call.
    QStringList Shown()
    {
        // Taking the texts also clears them, so each call returns only what was shown since the
        // previous call, and TearDown sees only what no test took.
        const QStringList texts = prompt.texts;
        prompt.texts.clear();
        return texts;
    }

    // Forgets what opening announced, so a test sees only what its edits do.
    void Forget()
    {
        // Clears both signal lists but not the prompt's texts, which tests take with Shown().
        changes.clear();
        modifiedSignals.clear();
    }

    void Open(const QString &path)
    {
        // On failure, the report adds whatever the document showed, which also empties the prompt
        // so TearDown does not report it a second time.
        ASSERT_TRUE(doc.Open(path)) << qPrintable(path) << qPrintable(Shown().join(QLatin1Char('\n')));
        // Opening emits a Replaced change and may emit a modified signal, which the test that
        // opens a profile this way is not asserting.
        Forget();
    }

    // A hand-edited profile: a template's text with attributes replaced
    // ({name, occurrence, value}), saved as plain XML in the test folder.
    struct Edit
    {
        // Name of the attribute to replace in the template text.
        const char *attribute;
        // Which occurrence of that attribute to replace, counted from 0; e.g. {"disable_channel",
        // 2, "1"} targets the third one.
        int occurrence;
        // The new attribute text, written as given.
        const char *value;
    };
    // Edits are applied in the listed order to one template text; with the default file name each
    // call overwrites the same edited.ra9, so a profile that must survive later calls needs its
    // own name.
    QString EditedProfile(const char *templateName, std::initializer_list<Edit> edits, const char *fileName = "edited.ra9")
    {
        QString text = TemplateText(templateName);
        for (const Edit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value), e.occurrence);
        // Returns the path that WriteFile reports, which the tests pass on to Open or
        // NewFromTemplate.
        return WriteFile(dir.filePath(QLatin1String(fileName)), text.toUtf8());
    }

    // The whole model as profile text; State compares it, so any change anywhere in the profile is
    // noticed.
    QString Profile() { return doc.Model().ProfileText(); }
    // The attribute's text as the profile holds it.
    QString Attr(const CDataItem &item, const char *name) const { return Xml::Attribute(item.Node(), name); }
    // One name per child of the channels element, in child order; the count is taken on each call,
    // so it follows adds and deletes.
    QStringList ChannelNames(const CProfileDocument &document) const
    {
        QStringList names;
        for (int i = 0; i < document.Element(QStringLiteral("channels")).GetChildCount(); ++i)
            names << Attr(document.Channel(i), "name");
        return names;
    }
    // The freq attribute of every child of the frequencies element, in Hz as text, in table order.
    QStringList FrequencyTable(const CProfileDocument &document) const
    {
        QStringList table;
        for (int i = 0; i < document.Element(QStringLiteral("frequencies")).GetChildCount(); ++i)
            table << Attr(document.Frequency(i), "freq");
        return table;
    }
    // "rx Hz/tx Hz" of each of the first `count` channels.
    QStringList ChannelFrequencies(int count) const
    {
        QStringList used;
        for (int c = 0; c < count; ++c) {
            const CDataItem channel = doc.Channel(c);
            used << Attr(doc.Frequency(Attr(channel, "rx_freq_ndx").toInt()), "freq") + QLatin1Char('/')
                        + Attr(doc.Frequency(Attr(channel, "tx_freq_ndx").toInt()), "freq");
        }
        return used;
    }

    // The document's state that a refused or cancelled operation must keep.
    struct State
    {
        // The full profile text from Profile().
        QString profile;
        // The document's path, empty for a profile not yet saved.
        QString path;
        // The document's modified flag when the snapshot was taken.
        bool modified;
        bool operator==(const State &) const = default;
    };
    State Now() { return {Profile(), doc.Path(), doc.IsModified()}; }
    // Besides comparing the snapshot, it expects both signal lists to be empty, so a caller has to
    // clear them (Open and Forget do) before taking the snapshot it passes in.
    void ExpectNothingHappened(const State &before)
    {
        EXPECT_TRUE(Now() == before) << "profile, path or modified flag changed";
        EXPECT_TRUE(changes.isEmpty()) << qPrintable(changes.join(QLatin1Char('\n')));
        EXPECT_TRUE(modifiedSignals.empty());
    }

    // UseInstallation installs the installation folder through this object before the application
    // context reloads.
    ScopedConfig config;
    // Records the text of every message and question; its answer member is what any question
    // returns.
    CapturingPrompt prompt;
    QTemporaryDir dir;
    // Members are built in declaration order and destroyed in reverse, so prompt exists before doc
    // takes it and outlives doc.
    CProfileDocument doc{prompt};
    // One Describe line per Changed signal since the last Forget or clear.
    QStringList changes;
    // The value of each ModifiedChanged signal, in order.
    std::vector<bool> modifiedSignals;
};

// ===== opening =============================================================

TEST_F(ProfileDocumentTest, OpenLoadsTheFileWithItsPathUnmodifiedAndStartsTheFrequencyFormAtTheTop)
{
    // A fresh document has loaded nothing before its first Open.
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_TRUE(doc.Open(Template(kRotary)));
    // Moving the frequency form away from the top lets the later Open show that opening returns it
    // to row 0, scroll 0.
    doc.SetFrequencyPosition(3, 40);
    Forget();

    // The changed power-up text proves that the values come from the file on disk and not from the
    // template.
    const QString path = EditedProfile(kDisplay, {{"powerupString", 0, "HELLO"}});
    ASSERT_TRUE(doc.Open(path));
    EXPECT_TRUE(doc.IsLoaded());
    EXPECT_EQ(doc.Path(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Attr(doc.Element(QStringLiteral("setting")), "powerupString"), QStringLiteral("HELLO"));
    EXPECT_EQ(ChannelNames(doc).size(), 16);
    EXPECT_EQ(doc.FrequencyRow(), 0);
    EXPECT_EQ(doc.FrequencyScroll(), 0);
    // Opening announces a single replacement of the whole radio node, at position -1.
    EXPECT_EQ(changes, QStringList{QStringLiteral("Replaced Radio -1")});
}

TEST_F(ProfileDocumentTest, ARefusedProfileLeavesTheOpenDocumentAsItWas)
{
    // Each case makes its file lazily and gives the texts that a refusal must show, in order; an
    // empty list means the refusal shows nothing.
    const struct
    {
        const char *what;
        std::function<QString()> file;
        QStringList shown;
    } cases[] = {
        {"region served by another product",
         [&] { return EditedProfile(kDisplay, {{"model", 0, "ZUD51630"}}); },
         {LoadString(Msg::ProfileRegionNotSupported) + QLatin1Char(' ')
          + FormatText(LoadString(Msg::PleaseUse), {QStringLiteral("Tarn QX Dealer Europe CPS")})}},
        {"region nobody serves", [&] { return EditedProfile(kDisplay, {{"model", 0, "ZUD51655"}}); },
         Texts({Msg::ProfileRegionNotSupported})},
        {"newer codeplug version", [&] { return EditedProfile(kDisplay, {{"codeplug_version", 0, "4"}}); },
         Texts({Msg::ProfileCodeplugNewer})},
        {"schema violation", [&] { return EditedProfile(kDisplay, {{"rx_code", 0, "300"}}); },
         Texts({Msg::InvalidProfile})},
        {"not a profile", [&] { return WriteFile(dir.filePath(QStringLiteral("broken.ra9")), "<TarnProfile><channels>"); },
         Texts({Msg::InvalidProfile})},
        {"missing file", [&] { return dir.filePath(QStringLiteral("missing.ra9")); }, {}},
        // A profile beyond its own limits would be written into a radio that
        // cannot hold it.
        {"more channels than the model takes", [&] { return EditedProfile(kDisplay, {{"maxChannels", 0, "15"}}); },
         {QStringLiteral("The profile holds 16 channels, but its model takes at most 15 (maxChannels).")}},
        {"more channels in use than the model takes",
         [&] { return EditedProfile(kDisplay, {{"numberChannels", 0, "17"}}); },
         {QStringLiteral("The profile uses 17 channels (numberChannels), but its model takes at most 16 (maxChannels).")}},
        {"more channels in use than it holds",
         [&] { return EditedProfile(kDisplay, {{"maxChannels", 0, "19"}, {"numberChannels", 0, "18"}}); },
         {QStringLiteral("The profile uses 18 channels (numberChannels), but it holds only 16.")}},
        {"more frequencies than the model takes",
         [&] { return EditedProfile(kDisplay, {{"max_valid_freqs", 0, "10"}}); },
         {QStringLiteral("The profile holds 20 RF frequencies, but its model takes at most 10 (max_valid_freqs).")}},
        // Looked at before it is opened: a named pipe would block until
        // something writes into it, a device never ends.
        {"named pipe",
         [&] {
             // The case's file is made once, and both operations below receive the same path, so
             // the pipe is created a single time.
             const QString path = dir.filePath(QStringLiteral("pipe.ra9"));
             // mkfifo returns 0 on success; mode 0600 gives the owner read and write access.
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         {dir.filePath(QStringLiteral("pipe.ra9")) + QStringLiteral(" is not a regular file: it is a named pipe")}},
        {"device", [] { return QStringLiteral("/dev/zero"); },
         {QStringLiteral("/dev/zero is not a regular file: it is a character device")}},
        {"larger than any profile",
         [&] {
             QFile big(dir.filePath(QStringLiteral("big.ra9")));
             // resize extends the empty file with zero bytes to one byte over kMaxTextFileBytes,
             // which is enough to reach the size refusal without writing any content.
             EXPECT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxTextFileBytes + 1));
             return big.fileName();
         },
         {dir.filePath(QStringLiteral("big.ra9")) + QStringLiteral(" is too large to be a profile (more than 16 MiB)")}},
    };
    // An open, edited document: what the user would lose.
    const QString kept = EditedProfile(kRotary, {}, "kept.ra9");
    // An edited document is open, so a refusal that replaced or reset it would lose the "KEEP ME"
    // edit, and the modified flag in the snapshot is true.
    Open(kept);
    ASSERT_EQ(doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QStringLiteral("powerupString"),
                                 QStringLiteral("KEEP ME"))
                  .status,
              EditStatus::Stored);
    // The write's Changed and ModifiedChanged signals are forgotten so that ExpectNothingHappened
    // checks only what the refused files do.
    Forget();
    const State before = Now();

    // A template that would be refused on Open has to be refused on NewFromTemplate too, with the
    // same text shown.
    const std::pair<const char *, std::function<bool(const QString &)>> operations[] = {
        {"Open", [&](const QString &path) { return doc.Open(path); }},
        {"NewFromTemplate", [&](const QString &path) { return doc.NewFromTemplate(path); }},
    };
    for (const auto &c : cases) {
        const QString path = c.file();
        for (const auto &[operation, call] : operations) {
            SCOPED_TRACE(testing::Message() << operation << ": " << c.what);
            EXPECT_FALSE(call(path));
            // Shown() is taken after each call, so a reason shown twice, or shown by both
            // operations, fails this comparison.
            EXPECT_EQ(Shown(), c.shown) << "the reason is shown once";
            ExpectNothingHappened(before);
        }
    }
}

TEST_F(ProfileDocumentTest, ANewProfileFromATemplateHasNoPathAndIsUnmodified)
{
    Open(EditedProfile(kDisplay, {}));
    // Renaming makes the open document modified, so the switch to a new profile has a true flag to
    // clear.
    ASSERT_EQ(doc.RenameChannel(0, QStringLiteral("NEW1")).status, EditStatus::Stored);
    Forget();

    ASSERT_TRUE(doc.NewFromTemplate(Template(kRotary)));
    EXPECT_TRUE(doc.Path().isEmpty());
    EXPECT_FALSE(doc.IsModified());
    // A single signal, for the flag going from true to false.
    EXPECT_EQ(modifiedSignals, std::vector<bool>{false});
    // These are the rotary template's own channel names, so nothing of the display profile was
    // kept.
    EXPECT_EQ(ChannelNames(doc), QStringList({QStringLiteral("CH01"), QStringLiteral("CH02"), QStringLiteral("CH03"),
                                              QStringLiteral("CH04")}));
    EXPECT_EQ(changes, QStringList{QStringLiteral("Replaced Radio -1")});
}

TEST_F(ProfileDocumentTest, ANewProfileFromAnImageIsModifiedAndHasNoPath)
{
    // A second document on the same prompt, not recorded, supplies the image; any message it shows
    // would still reach TearDown.
    CProfileDocument source(prompt);
    ASSERT_TRUE(source.Open(Template(kDisplay)));
    // The renamed channel makes the source's names differ from any template's, so the comparison
    // below proves they came through the image.
    ASSERT_EQ(source.RenameChannel(2, QStringLiteral("NEW3")).status, EditStatus::Stored);
    VirtualCP image;
    // GetVirtualCPData returns 1 when it fills the image.
    ASSERT_EQ(source.GetVirtualCPData(image, Radio()), 1);

    // The rotary profile that is open differs from the source, so nothing matches by chance.
    Open(EditedProfile(kRotary, {}));
    ASSERT_TRUE(doc.NewFromImage(image));
    EXPECT_TRUE(doc.Path().isEmpty());
    EXPECT_TRUE(doc.IsModified());
    // A profile built from an image has no file behind it yet, so it starts modified and raises
    // one true signal.
    EXPECT_EQ(modifiedSignals, std::vector<bool>{true});
    EXPECT_EQ(ChannelNames(doc), ChannelNames(source));
    EXPECT_EQ(changes, QStringList{QStringLiteral("Replaced Radio -1")});

    // An image with a serial number no radio has is refused, and the profile stays.
    Open(EditedProfile(kRotary, {}));
    // The snapshot is taken after a fresh Open, so the earlier image's signals and changes do not
    // count.
    const State before = Now();
    // Only the serial number is changed; the rest of the image is the one that was accepted above.
    image.Set(VirtualCP::kSerial, QByteArrayView("12"));
    EXPECT_FALSE(doc.NewFromImage(image));
    EXPECT_EQ(Shown(), Texts({Msg::InvalidSerialNumber}));
    ExpectNothingHappened(before);
}

TEST_F(ProfileDocumentTest, ReplacingFromAnImageMarksTheDocumentModifiedAndKeepsARefusedImagesProfile)
{
    CProfileDocument source(prompt);
    ASSERT_TRUE(source.Open(Template(kRotary)));
    VirtualCP image;
    ASSERT_EQ(source.GetVirtualCPData(image, Radio()), 1);
    // A copy of the good image, with only its serial number changed, so the refusal can only come
    // from the serial.
    VirtualCP badSerial = image;
    badSerial.Set(VirtualCP::kSerial, QByteArrayView("000TRN00O0")); // O is no serial character

    const struct
    {
        const char *what;
        // A reference into image or badSerial, both of which outlive the loop.
        const VirtualCP &image;
        bool replaced;
        QStringList shown;
    } cases[] = {
        {"image of a four-channel radio", image, true, {}},
        {"image with a bad serial number", badSerial, false, Texts({Msg::InvalidSerialNumber})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens the display copy, so every case starts unmodified with the same
        // sixteen channels.
        Open(EditedProfile(kDisplay, {}));
        const QString before = Profile();
        EXPECT_EQ(doc.ReplaceFromImage(c.image), c.replaced);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(doc.IsModified()) << "the overwrite answer marks the document first";
        // Exactly one true signal, whether or not the image is taken.
        EXPECT_EQ(modifiedSignals, std::vector<bool>{true});
        // The replaced profile has the rotary's four channels; the refused one keeps the display
        // profile's text byte for byte.
        if (c.replaced) {
            EXPECT_EQ(ChannelNames(doc), ChannelNames(source));
            EXPECT_EQ(changes, QStringList{QStringLiteral("Replaced Radio -1")});
        } else {
            EXPECT_EQ(Profile(), before);
            EXPECT_TRUE(changes.isEmpty());
        }
    }
}

// ===== the forms' write protocol ===========================================

TEST_F(ProfileDocumentTest, AStoredWriteMarksTheDocumentAndNamesWhatChanged)
{
    // item is a function so that, after the write, the check looks the element up again instead of
    // reusing the handle it wrote through. Both setting cases write the same element yet report
    // different nodes, GeneralSettings for powerupString and AudioSettings for vox_level, so the
    // node follows the attribute.
    const struct
    {
        const char *what;
        std::function<CDataItem()> item;
        const char *attribute;
        QVariant value;
        const char *stored;
        const char *change;
    } cases[] = {
        {"a setting", [&] { return doc.Element(QStringLiteral("setting")); }, "powerupString", QStringLiteral("HELLO"),
         "HELLO", "Attribute GeneralSettings -1 setting/powerupString"},
        {"an audio setting", [&] { return doc.Element(QStringLiteral("setting")); }, "vox_level", 0, "0",
         "Attribute AudioSettings -1 setting/vox_level"},
        {"a channel", [&] { return doc.Channel(3); }, "name", QStringLiteral("NEW4"), "NEW4",
         "Attribute Channel 3 channel/name"},
        {"a channel's check box", [&] { return doc.Channel(5); }, "autoScan", 1, "1",
         "Attribute Channel 5 channel/autoScan"},
        {"a frequency", [&] { return doc.Frequency(2); }, "compander_lle_mode", 3, "3",
         "Attribute Frequencies 2 frequency/compander_lle_mode"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the modified flag and both signal lists start clear.
        Open(EditedProfile(kDisplay, {}));
        // The value goes in as a QVariant of any type; the check at 447 reads back its stored
        // text, e.g. int 3 becomes "3".
        const EditResult result = doc.WriteAttribute(c.item(), QLatin1String(c.attribute), c.value);
        EXPECT_EQ(result.status, EditStatus::Stored);
        // A stored write carries no message id.
        EXPECT_EQ(result.messageId, 0);
        EXPECT_EQ(Attr(c.item(), c.attribute), QLatin1String(c.stored));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(modifiedSignals, std::vector<bool>{true});
        EXPECT_EQ(changes, QStringList{QLatin1String(c.change)});
    }
}

TEST_F(ProfileDocumentTest, WriteAttributeComparesWithTheStoredValueAsItsTypeAndShowsWhatTheRuleScriptRefuses)
{
    // The display template's setting: keypadBeep (boolean) 1, disableLED (boolean) 0,
    // timeoutTimer (number, no rule) 60, PLcode124 (number, checked by a rule) 1598,
    // powerupString (text, checked by a rule) "WELCOME", password (text) "".
    const struct
    {
        // The comparison is by the attribute's type: for the boolean keypadBeep, "1", "true", true
        // and 1 all equal the stored 1; for the number timeoutTimer, "060" and 60u equal 60; the
        // text password's "" does not equal 0.
        const char *attribute;
        QVariant value;
        EditStatus status;
        int message;
    } cases[] = {
        {"keypadBeep", QStringLiteral("1"), EditStatus::Unchanged, 0},
        {"keypadBeep", QStringLiteral("true"), EditStatus::Unchanged, 0},
        {"keypadBeep", true, EditStatus::Unchanged, 0},
        {"keypadBeep", 1, EditStatus::Unchanged, 0},
        {"keypadBeep", QStringLiteral("0"), EditStatus::Stored, 0},
        {"keypadBeep", false, EditStatus::Stored, 0},
        {"disableLED", 0, EditStatus::Unchanged, 0},
        {"disableLED", 1, EditStatus::Stored, 0},
        {"timeoutTimer", 60, EditStatus::Unchanged, 0},
        {"timeoutTimer", 60u, EditStatus::Unchanged, 0},
        {"timeoutTimer", QStringLiteral("60"), EditStatus::Unchanged, 0},
        {"timeoutTimer", QStringLiteral("060"), EditStatus::Unchanged, 0},
        {"timeoutTimer", 120, EditStatus::Stored, 0},
        {"PLcode124", 1598, EditStatus::Unchanged, 0},
        {"PLcode124", 1598.4, EditStatus::Refused, Msg::CustomPlRange}, // no whole number, whatever it rounds to
        {"PLcode124", QStringLiteral("1598.0x"), EditStatus::Refused, Msg::CustomPlRange},
        {"PLcode124", 600, EditStatus::Refused, Msg::CustomPlRange},
        {"powerupString", QStringLiteral("WELCOME"), EditStatus::Unchanged, 0},
        {"powerupString", QStringLiteral("welcome"), EditStatus::Refused, Msg::PowerUpTextCharacters},
        {"powerupString", QStringLiteral("HI THERE"), EditStatus::Stored, 0},
        {"password", QString(), EditStatus::Unchanged, 0},
        {"password", 0, EditStatus::Refused, Msg::InvalidValue}, // "0" is not the empty text
    };
    // Several cases share an attribute, so the trace prints the value and its QVariant type name
    // to tell them apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << " = " << qPrintable(c.value.toString()) << " ("
                                        << c.value.typeName() << ")");
        // Reopened for each case, so every write starts from the template's values and no case
        // sees an earlier case's edit.
        Open(EditedProfile(kDisplay, {}));
        const State before = Now();
        const EditResult result = doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QLatin1String(c.attribute), c.value);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.messageId, c.message);
        // Across these cases only Refused counts as not succeeded; Unchanged counts as success.
        EXPECT_EQ(result.Succeeded(), c.status != EditStatus::Refused);
        // A refused write shows its message exactly once; a stored or unchanged one shows nothing.
        EXPECT_EQ(Shown(), c.message ? Texts({c.message}) : QStringList());
        if (c.status == EditStatus::Stored) {
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(changes.size(), 1);
        } else {
            // An unchanged or refused write leaves the text, path and flag as they were and emits
            // no signal.
            ExpectNothingHappened(before);
        }
    }
}

TEST_F(ProfileDocumentTest, WriteAttributeAsksWhatTheRuleScriptWantsConfirmedAndRepeatsTheCallOnYes)
{
    // A power-up text rule that asks before it stores anything.
    QTemporaryDir installationDir;
    // The rule script is changed only in a copy, so the staged installation that other tests use
    // stays as it is.
    const QString installation = CopyInstallation(installationDir.path());
    // The new definition is appended after the installed one, so when the script runs, this
    // assignment replaces SetPowerUpText.
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // Without a Yes in confirm, the rule returns what Ask gives; on the repeated call, with
    // ANSWER_YES, it stores the value and returns DONE.
    script.write("\nSetPowerUpText = function (setting, attribute, value, message, confirm, style) {\n"
                 "    if (confirm !== ANSWER_YES)\n"
                 "        return Ask(message, MSG_CHANNELS_USING_FREQUENCY_CHANGE, style);\n"
                 "    setting.setAttribute(\"powerupString\", value);\n"
                 "    return DONE;\n"
                 "};\n");
    script.close();
    // Loading only after the file is closed makes the context read the changed script.
    UseInstallation(installation);

    const struct
    {
        int answer;
        EditStatus status;
        const char *stored;
    } cases[] = {
        {IDNO, EditStatus::Cancelled, "WELCOME"},
        {IDYES, EditStatus::Stored, "HELLO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        Open(EditedProfile(kDisplay, {}));
        // Set before the write, since the question is answered by whatever the prompt holds at
        // that moment.
        prompt.answer = c.answer;
        const EditResult result =
            doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QStringLiteral("powerupString"), QStringLiteral("HELLO"));
        EXPECT_EQ(result.status, c.status);
        // The repeated call carries the Yes, so the question is shown once on either answer.
        EXPECT_EQ(Shown(), Texts({Msg::ConfirmFrequencyChange})) << "asked once";
        EXPECT_EQ(Attr(doc.Element(QStringLiteral("setting")), "powerupString"), QLatin1String(c.stored));
        EXPECT_EQ(doc.IsModified(), c.status == EditStatus::Stored);
        // Cancelled leaves the template's "WELCOME" and announces nothing.
        EXPECT_EQ(changes.size(), c.status == EditStatus::Stored ? 1 : 0);
    }
}

TEST_F(ProfileDocumentTest, WriteOptionsWriteAnUnchangedValueAndShowOneMessageForEveryWayAValueStaysOut)
{
    // A power-up text rule that asks about "ASK" (and stores it on Yes) and
    // otherwise decides as installed.
    QTemporaryDir installationDir;
    const QString installation = CopyInstallation(installationDir.path());
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // The installed function is kept under another name, so every value except "ASK" is still
    // decided by the installed rule.
    script.write("\nvar InstalledSetPowerUpText = SetPowerUpText;\n"
                 "SetPowerUpText = function (setting, attribute, value, message, confirm, style) {\n"
                 "    if (value !== \"ASK\")\n"
                 "        return InstalledSetPowerUpText(setting, attribute, value, message, confirm, style);\n"
                 "    if (confirm !== ANSWER_YES)\n"
                 "        return Ask(message, MSG_CHANNELS_USING_FREQUENCY_CHANGE, style);\n"
                 "    setting.setAttribute(\"powerupString\", value);\n"
                 "    return DONE;\n"
                 "};\n");
    script.close();
    UseInstallation(installation);

    WriteOptions options;
    // With evenIfUnchanged, writing keypadBeep's stored 1 again counts as Stored and announces a
    // change, instead of Unchanged.
    options.evenIfUnchanged = true;
    // With refusalMessage set, the rule's own refusal text and its question are both replaced by
    // this one message, as the Refused cases below expect.
    options.refusalMessage = Msg::InvalidValue;
    // A function, so each use looks the setting element up in the document as it is after the
    // write.
    const auto setting = [&] { return doc.Element(QStringLiteral("setting")); };
    // The display template's setting: keypadBeep 1, powerupString "WELCOME".
    const struct
    {
        const char *what;
        std::function<CDataItem()> item;
        const char *attribute;
        QVariant value;
        EditStatus status;
        const char *change;
    } cases[] = {
        {"the stored value again", setting, "keypadBeep", 1, EditStatus::Stored,
         "Attribute AudioSettings -1 setting/keypadBeep"},
        {"a new value", setting, "powerupString", QStringLiteral("HI THERE"), EditStatus::Stored,
         "Attribute GeneralSettings -1 setting/powerupString"},
        {"a value the rule script refuses with its own message", setting, "powerupString", QStringLiteral("welcome"),
         EditStatus::Refused, nullptr},
        {"a value the rule script asks about", setting, "powerupString", QStringLiteral("ASK"), EditStatus::Refused,
         nullptr},
        {"an error of the data model", [] { return CDataItem(); }, "keypadBeep", 1, EditStatus::Failed, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(EditedProfile(kDisplay, {}));
        // A Yes would store "ASK" if the question were put, so the expected Refused shows that the
        // question is never asked with these options.
        prompt.answer = IDYES; // a question put to the user would store "ASK"
        const State before = Now();
        const EditResult result = doc.WriteAttribute(c.item(), QLatin1String(c.attribute), c.value, options);
        EXPECT_EQ(result.status, c.status);
        if (c.status == EditStatus::Stored) {
            EXPECT_EQ(result.messageId, 0);
            EXPECT_EQ(Shown(), QStringList());
            // The stored text equals the value's string form, e.g. int 1 gives "1".
            EXPECT_EQ(Attr(setting(), c.attribute), c.value.toString());
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(changes, QStringList{QLatin1String(c.change)});
        } else {
            EXPECT_EQ(result.messageId, Msg::InvalidValue);
            // Whether the rule refused, asked or the data model failed, the user sees the
            // InvalidValue text and nothing else.
            EXPECT_EQ(Shown(), Texts({Msg::InvalidValue})) << "that message alone, and no question";
            ExpectNothingHappened(before);
        }
    }
    // Read after the loop, so the trace is the last case's, the data model error, which names
    // WriteAttribute.
    EXPECT_TRUE(doc.LastTrace().contains(QStringLiteral("CProfileDocument::WriteAttribute"))) << qPrintable(doc.LastTrace());
}

TEST_F(ProfileDocumentTest, AnErrorOfTheDataModelIsShownTracedAndFails)
{
    const struct
    {
        const char *operation;
        std::function<EditResult()> call;
        int message;
    } cases[] = {
        {"WriteAttribute", [&] { return doc.WriteAttribute(CDataItem(), QStringLiteral("name"), QStringLiteral("X")); },
         Msg::UnknownError},
        {"RenameChannel", [&] { return doc.RenameChannel(16, QStringLiteral("X")); }, Msg::ProgrammingError108},
        {"DeleteChannel", [&] { return doc.DeleteChannel(-1); }, Msg::ProgrammingError108},
    };
    // Opened once for all three cases, since none of them may change anything.
    Open(EditedProfile(kDisplay, {}));
    // One snapshot serves every case, because ExpectNothingHappened is checked after each one.
    const State before = Now();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        const EditResult result = c.call();
        EXPECT_EQ(result.status, EditStatus::Failed);
        EXPECT_EQ(result.messageId, c.message);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(Shown(), Texts({c.message}));
        // The trace names the failing operation as "CProfileDocument::" followed by its name.
        EXPECT_TRUE(doc.LastTrace().contains(QStringLiteral("CProfileDocument::") + QLatin1String(c.operation)))
            << qPrintable(doc.LastTrace());
        ExpectNothingHappened(before);
    }
}

// ===== channels ============================================================

TEST_F(ProfileDocumentTest, AddChannelFillsTheFreeSlotsUntilTheRuleScriptRefuses)
{
    // Only channel 0 is in use, so all three free slots remain for the loop.
    Open(EditedProfile(kRotary, {{"numberChannels", 0, "1"}})); // slots 1-3 unused
    QStringList added;
    for (int expected = 1; expected <= 3; ++expected) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(doc.CanAddChannel());
        // Each add takes the lowest free slot: positions 1, 2 and 3 in turn.
        const EditResult result = doc.AddChannel();
        EXPECT_EQ(result.status, EditStatus::Stored);
        EXPECT_EQ(result.position, expected);
        added << Attr(doc.Channel(result.position), "name");
    }
    EXPECT_EQ(added, QStringList({QStringLiteral("CHAN 1"), QStringLiteral("CHAN 2"), QStringLiteral("CHAN 3")}));
    // numberChannels goes from 1 to 4, one per added channel.
    EXPECT_EQ(Attr(doc.Element(QStringLiteral("setting")), "numberChannels"), QStringLiteral("4"));
    EXPECT_EQ(changes, QStringList({QStringLiteral("Added Channel 1"), QStringLiteral("Added Channel 2"),
                                    QStringLiteral("Added Channel 3")}));
    // Three adds, but only one signal, because the flag changes only on the first.
    EXPECT_EQ(modifiedSignals, std::vector<bool>{true});

    // maxChannels reached.
    Forget();
    const State before = Now();
    EXPECT_FALSE(doc.CanAddChannel());
    const EditResult refused = doc.AddChannel();
    EXPECT_EQ(refused.status, EditStatus::Refused);
    // A refusal from the full table carries no message id and shows nothing; TearDown would catch
    // any text shown.
    EXPECT_EQ(refused.messageId, 0);
    ExpectNothingHappened(before);
}

TEST_F(ProfileDocumentTest, TheLastEnabledChannelStays)
{
    // Three channels in use, the second and third disabled.
    Open(EditedProfile(kDisplay, {{"numberChannels", 0, "3"}, {"disable_channel", 1, "1"}, {"disable_channel", 2, "1"}}));
    const State before = Now();
    // The refusal comes with a message, unlike the full-table refusal in the add test.
    EXPECT_FALSE(doc.CanDeleteChannel(0));
    const EditResult refused = doc.DeleteChannel(0);
    EXPECT_EQ(refused.status, EditStatus::Refused);
    EXPECT_EQ(refused.messageId, Msg::LastChannelNotDeletable);
    EXPECT_EQ(Shown(), Texts({Msg::LastChannelNotDeletable}));
    ExpectNothingHappened(before);

    // A disabled channel may go.
    EXPECT_TRUE(doc.CanDeleteChannel(2));
    EXPECT_EQ(doc.DeleteChannel(2).status, EditStatus::Stored);
    // numberChannels goes from 3 to 2.
    EXPECT_EQ(Attr(doc.Element(QStringLiteral("setting")), "numberChannels"), QStringLiteral("2"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("Deleted Channel 2")});
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProfileDocumentTest, AChannelOnAPresetButtonIsDeletedOnlyAfterYes)
{
    // The display template: buttons carry preset 1 (CH01) and preset 2 (CH02).
    const struct
    {
        const char *what;
        int position;
        int answer;
        EditStatus status;
        QStringList shown;
        const char *firstThree;
    } cases[] = {
        {"preset channel, No", 0, IDNO, EditStatus::Cancelled, Texts({Msg::ConfirmDeletePresetChannel}), "CH01 CH02 CH03"},
        {"preset channel, Yes", 0, IDYES, EditStatus::Stored, Texts({Msg::ConfirmDeletePresetChannel}), "CH02 CH03 CH04"},
        {"no preset selects it", 2, IDNO, EditStatus::Stored, {}, "CH01 CH02 CH04"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(EditedProfile(kDisplay, {}));
        // No is set for the non-preset case too; since it is never asked, the answer cannot
        // matter.
        prompt.answer = c.answer;
        const EditResult result = doc.DeleteChannel(c.position);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(ChannelNames(doc).mid(0, 3).join(QLatin1Char(' ')), QLatin1String(c.firstThree));
        const bool deleted = c.status == EditStatus::Stored;
        EXPECT_EQ(ChannelNames(doc).size(), deleted ? 15 : 16);
        EXPECT_EQ(doc.IsModified(), deleted);
        // A stored delete is announced at the position it deleted.
        EXPECT_EQ(changes, deleted ? QStringList{QStringLiteral("Deleted Channel %1").arg(c.position)} : QStringList());
    }
}

TEST_F(ProfileDocumentTest, RenameChannelStoresTheTrimmedNameTheRuleScriptAccepts)
{
    const struct
    {
        const char *name;
        EditStatus status;
        int message;
        const char *stored;
    } cases[] = {
        {"   ", EditStatus::Unchanged, 0, "CH04"},
        {"", EditStatus::Unchanged, 0, "CH04"},
        {"ab", EditStatus::Refused, Msg::ChannelNameCharacters, "CH04"},
        {"ABCDEFGHI", EditStatus::Refused, Msg::ChannelNameCharacters, "CH04"},
        {"CH02", EditStatus::Refused, Msg::ChannelNameExists, "CH04"},
        {" NEW 4 ", EditStatus::Stored, 0, "NEW 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(EditedProfile(kDisplay, {}));
        const State before = Now();
        // Channel 3 is the one named CH04; "CH02" is the name of channel 1, so it is refused as
        // existing.
        const EditResult result = doc.RenameChannel(3, QLatin1String(c.name));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.messageId, c.message);
        EXPECT_EQ(Shown(), c.message ? Texts({c.message}) : QStringList());
        // On a stored rename the surrounding spaces are gone: " NEW 4 " is stored as "NEW 4".
        EXPECT_EQ(Attr(doc.Channel(3), "name"), QLatin1String(c.stored));
        if (c.status == EditStatus::Stored) {
            EXPECT_EQ(changes, QStringList{QStringLiteral("Renamed Channel 3")});
            EXPECT_TRUE(doc.IsModified());
        } else {
            ExpectNothingHappened(before);
        }
    }
}

TEST_F(ProfileDocumentTest, DisablingAPresetChannelAsksOnAButtonAndMovesThePreset)
{
    // The display template: buttons carry preset 1 (CH01) and preset 2 (CH02).
    const struct
    {
        const char *what;
        std::initializer_list<Edit> edits;
        int position;
        int answer;
        EditStatus status;
        bool asked;
        const char *presets;
    } cases[] = {
        {"preset 2 on a button, Yes", {}, 1, IDYES, EditStatus::Stored, true, "0 2"},
        {"preset 2 on a button, No", {}, 1, IDNO, EditStatus::Cancelled, true, "0 1"},
        {"no preset selects it", {}, 4, IDNO, EditStatus::Stored, false, "0 1"},
        {"preset 2 not on a button", {{"lower_left_but", 0, "0"}}, 1, IDNO, EditStatus::Stored, false, "0 2"},
        {"fewer enabled channels than presets: the last one",
         {{"numberChannels", 0, "3"}, {"disable_channel", 2, "1"}}, 1, IDYES, EditStatus::Stored, true, "0 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The edits clear lower_left_but in one case and shrink the channels in use in another;
        // the rest open the template as it is.
        Open(EditedProfile(kDisplay, c.edits));
        prompt.answer = c.answer;
        const EditResult result = doc.SetChannelDisabled(c.position, true);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(Shown(), c.asked ? Texts({Msg::ConfirmDisablePresetChannel}) : QStringList());
        // The flag on the targeted channel changes only when the status is Stored.
        EXPECT_EQ(Attr(doc.Channel(c.position), "disable_channel"), c.status == EditStatus::Stored ? "1" : "0");
        QStringList presets;
        CDataItem setting = doc.Element(QStringLiteral("setting"));
        // Collects the channel of every preset child of setting, in child order; other children
        // are skipped.
        for (int i = 0; i < setting.GetChildCount(); ++i) {
            CDataItem child;
            setting.GetChildByIndex(i, child);
            if (child.Name() == QLatin1String("preset"))
                presets << Attr(child, "channel");
        }
        EXPECT_EQ(presets.join(QLatin1Char(' ')), QLatin1String(c.presets));
        EXPECT_EQ(doc.IsModified(), c.status == EditStatus::Stored);
    }
}

// ===== frequencies =========================================================

TEST_F(ProfileDocumentTest, AddFrequencyAppendsWhatTheRuleScriptAccepts)
{
    const struct
    {
        const char *what;
        quint32 frequency;
        EditStatus status;
        int message;
    } cases[] = {
        {"new frequency", 462000000, EditStatus::Stored, 0},
        {"frequency of entry 1", 461025000, EditStatus::Refused, Msg::AddedFrequencyExists},
        {"outside the band", 480000000, EditStatus::Refused, Msg::FrequencyNotSupported},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(EditedProfile(kDisplay, {}));
        const QStringList table = FrequencyTable(doc);
        const State before = Now();
        ASSERT_TRUE(doc.CanAddFrequency());
        // Every case passes the same three further arguments, so only the frequency decides the
        // outcome.
        const EditResult result = doc.AddFrequency(c.frequency, 2, 3, 2);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.messageId, c.message);
        EXPECT_EQ(Shown(), c.message ? Texts({c.message}) : QStringList());
        if (c.status == EditStatus::Stored) {
            // The display profile holds entries 0 to 19, so the new frequency is appended as entry
            // 20.
            EXPECT_EQ(result.position, 20);
            // The table grows by exactly the new frequency in Hz, with every earlier entry
            // unchanged.
            EXPECT_EQ(FrequencyTable(doc), table + QStringList{QString::number(c.frequency)});
            EXPECT_EQ(changes, QStringList{QStringLiteral("Added Frequencies 20")});
            EXPECT_TRUE(doc.IsModified());
        } else {
            ExpectNothingHappened(before);
        }
    }
}

TEST_F(ProfileDocumentTest, EditFrequencyAsksBeforeItChangesTheChannelsOnTheFrequency)
{
    // Entry 0 (461.025 MHz, selectable bandwidth and power) carries CH01.
    const struct
    {
        const char *what;
        int position;
        quint32 frequency;
        int answer;
        EditStatus status;
        int message;
        const char *stored;
    } cases[] = {
        {"used entry, No", 0, 461012500, IDNO, EditStatus::Cancelled, Msg::ConfirmFrequencyChange, "461025000"},
        {"used entry, Yes", 0, 461012500, IDYES, EditStatus::Stored, Msg::ConfirmFrequencyChange, "461012500"},
        {"frequency of row 3", 0, 461100000, IDYES, EditStatus::Refused, Msg::EditedFrequencyExists, "461025000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(EditedProfile(kDisplay, {}));
        const State before = Now();
        prompt.answer = c.answer;
        // The further arguments are the same in each case, so only the position, frequency and
        // answer differ.
        const EditResult result = doc.EditFrequency(c.position, c.frequency, 3, 0, 2);
        EXPECT_EQ(result.status, c.status);
        // A question and a refusal each show one text: the question when the entry is in use, the
        // refusal when the frequency already exists.
        EXPECT_EQ(Shown(), Texts({c.message})) << "one question or one refusal";
        EXPECT_EQ(Attr(doc.Frequency(c.position), "freq"), QLatin1String(c.stored));
        if (c.status == EditStatus::Stored) {
            EXPECT_EQ(Attr(doc.Channel(0), "rx_bw"), QStringLiteral("1")) << "CH01 takes the new bandwidth's default";
            // The change names the element but no attribute, so it prints as "frequency/".
            EXPECT_EQ(changes, QStringList{QStringLiteral("Attribute Frequencies 0 frequency/")});
            EXPECT_TRUE(doc.IsModified());
        } else {
            EXPECT_EQ(result.messageId, c.message);
            ExpectNothingHappened(before);
        }
    }
}

TEST_F(ProfileDocumentTest, DeleteFrequenciesDeletesTheRowsNoChannelUsesAfterOneQuestion)
{
    // With 14 channels in use, entries 14, 15, 18 and 19 (those of RPT3 and
    // RPT4) are free; RPT1 and RPT2 transmit on 16 and 17 and receive on 12 and 13.
    const struct
    {
        const char *what;
        QList<int> rows;
        int answer;
        EditStatus status;
        int message; // of a refused or cancelled delete
        QStringList shown;
        QList<int> deleted;
    } cases[] = {
        {"free and used rows, any order", {18, 13, 14, 18}, IDYES, EditStatus::Stored, 0,
         Texts({Msg::ConfirmDeleteItems, Msg::FrequencyUsedByChannel}), {14, 18}},
        {"free rows only", {19, 15}, IDYES, EditStatus::Stored, 0, Texts({Msg::ConfirmDeleteItems}), {15, 19}},
        {"answered No", {14, 13}, IDNO, EditStatus::Cancelled, Msg::ConfirmDeleteItems, Texts({Msg::ConfirmDeleteItems}), {}},
        {"used rows only", {0, 16}, IDYES, EditStatus::Refused, Msg::FrequencyUsedByChannel,
         Texts({Msg::FrequencyUsedByChannel}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // With 14 channels in use, channels 14 and 15 no longer count as users of any frequency.
        Open(EditedProfile(kDisplay, {{"numberChannels", 0, "14"}}));
        const State before = Now();
        const QStringList used = ChannelFrequencies(14);
        QStringList expectedTable = FrequencyTable(doc);
        // Rows are removed from the highest down, so removing one does not shift the next: for
        // {14, 18}, 18 goes first, then 14.
        for (auto row = c.deleted.crbegin(); row != c.deleted.crend(); ++row)
            expectedTable.removeAt(*row);
        // The answer matters only when the document asks, and "used rows only" shows it does not
        // ask then.
        prompt.answer = c.answer;

        // Duplicates and order in the row list do not matter: {18, 13, 14, 18} deletes 14 and 18
        // once each and skips 13, which a channel uses.
        const EditResult result = doc.DeleteFrequencies(c.rows);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(FrequencyTable(doc), expectedTable);
        // Channels whose indices pointed past a deleted row now point to the renumbered rows, so
        // each channel keeps the same Hz.
        EXPECT_EQ(ChannelFrequencies(14), used) << "every channel in use keeps its frequencies";
        if (c.status == EditStatus::Stored) {
            // One change for the whole delete, at position -1.
            EXPECT_EQ(changes, QStringList{QStringLiteral("Deleted Frequencies -1")});
            EXPECT_TRUE(doc.IsModified());
        } else {
            EXPECT_EQ(result.messageId, c.message);
            ExpectNothingHappened(before);
        }
    }
}

// ===== saving ==============================================================

TEST_F(ProfileDocumentTest, ASavedProfileOpensAgainAsTheSameProfile)
{
    // The template itself is opened, so the save has to go to a new path in the temporary folder.
    Open(Template(kDisplay));
    ASSERT_EQ(doc.RenameChannel(3, QStringLiteral("NEW4")).status, EditStatus::Stored);
    ASSERT_EQ(doc.AddFrequency(462000000, 2, 3, 2).status, EditStatus::Stored);
    ASSERT_EQ(doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QStringLiteral("powerupString"),
                                 QStringLiteral("HELLO"))
                  .status,
              EditStatus::Stored);

    const QString target = dir.filePath(QStringLiteral("saved.ra9"));
    // The save moves the document's path to the target and clears the modified flag.
    ASSERT_TRUE(doc.ApplySaveRulesAndWrite(target));
    EXPECT_EQ(doc.Path(), target);
    EXPECT_FALSE(doc.IsModified());
    // True from the first edit, false from the save; the later edits do not signal again.
    EXPECT_EQ(modifiedSignals, std::vector<bool>({true, false}));
    // Channel 12's transmit index stays 16, so the save rules did not copy receive to transmit on
    // this model.
    EXPECT_EQ(Attr(doc.Channel(12), "tx_freq_ndx"), QStringLiteral("16"))
        << "a model with repeater operation keeps its transmit settings";

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first two bytes are the order mark of UTF-16 little-endian text.
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xFE", 2)) << "the profile file form";

    CProfileDocument again(prompt);
    ASSERT_TRUE(again.Open(target));
    // The reopened profile's text matches the saved document's text exactly.
    EXPECT_EQ(again.Model().ProfileText(), Profile());
    EXPECT_EQ(Attr(again.Channel(3), "name"), QStringLiteral("NEW4"));
    EXPECT_FALSE(again.IsModified());
}

TEST_F(ProfileDocumentTest, SavingAndWritingIntoARadioCopyReceiveToTransmitWhereTheModelHasNoRepeater)
{
    const struct
    {
        const char *what;
        std::function<void()> operation;
        bool resetsSubRegion;
    } cases[] = {
        {"save", [&] { ASSERT_TRUE(doc.ApplySaveRulesAndWrite(dir.filePath(QStringLiteral("saved.ra9")))); }, true},
        {"text to save", [&] { EXPECT_FALSE(doc.ApplySaveRulesAndTakeText().isEmpty()); }, true},
        {"image for a write", [&] { VirtualCP image; EXPECT_EQ(doc.GetVirtualCPData(image, Radio()), 1); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // sub_region 5 shows which operations reset it to 0 and which leave it.
        Open(EditedProfile(kRotary, {{"sub_region", 0, "5"}}));
        // Setting the transmit index to 1 makes channel 0's transmit differ from its receive,
        // whose index the operation copies as "0".
        ASSERT_EQ(doc.WriteAttribute(doc.Channel(0), QStringLiteral("tx_freq_ndx"), 1).status, EditStatus::Stored);
        // The write's change is dropped, so the list holds only what the operation does.
        changes.clear();
        c.operation();
        EXPECT_EQ(Attr(doc.Channel(0), "tx_freq_ndx"), QStringLiteral("0"));
        // The forms showing transmit settings hear of it; a second pass changes nothing more.
        EXPECT_EQ(changes, QStringList{QStringLiteral("SaveRules Channels -1")});
        changes.clear();
        // A second run finds transmit already equal to receive and announces nothing.
        c.operation();
        EXPECT_TRUE(changes.isEmpty());
        // Saving and taking the text reset sub_region to 0; building an image for a write leaves
        // it at 5.
        EXPECT_EQ(Attr(doc.Element(QStringLiteral("factory_setting")), "sub_region"),
                  c.resetsSubRegion ? QStringLiteral("0") : QStringLiteral("5"));
    }
}

TEST_F(ProfileDocumentTest, AFailedSaveIsShownAndLeavesTheFilesAndTheModifiedFlag)
{
    const QString good = dir.filePath(QStringLiteral("good.ra9"));
    Open(Template(kDisplay));
    // A successful save first, so the path is good.ra9 and a failed save can be seen to keep it.
    ASSERT_TRUE(doc.ApplySaveRulesAndWrite(good));
    // WriteFile makes folder.ra9 a folder holding one file, so a save onto that name meets a
    // folder.
    WriteFile(dir.filePath(QStringLiteral("folder.ra9/inside.ra9")), "kept");
    ASSERT_EQ(doc.RenameChannel(3, QStringLiteral("NEW4")).status, EditStatus::Stored);
    const QMap<QString, QByteArray> files = FolderContents(dir.path());
    // good.ra9, the folder entry folder.ra9/ and folder.ra9/inside.ra9.
    ASSERT_EQ(files.size(), 3);

    const char *const targets[] = {
        "missing/saved.ra9",  // a folder that does not exist
        "folder.ra9",         // a folder where the file would go
        "good.ra9/saved.ra9", // a file where the folder would be
    };
    for (const char *name : targets) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QLatin1String(name));
        EXPECT_FALSE(doc.ApplySaveRulesAndWrite(target));
        const QStringList shown = Shown();
        // Exactly one message for each failed save.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(target)) << "the message names the file: " << qPrintable(shown.first());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.Path(), good);
        // The whole folder, file bytes and folders alike, is as before the attempt.
        EXPECT_TRUE(FolderContents(dir.path()) == files) << "no file written, replaced or left behind";
    }
}

// ===== the codeplug image ==================================================

TEST_F(ProfileDocumentTest, AnImageTakenFromAProfileGivesTheSameProfileBack)
{
    // A radio holds every slot of the frequency table, so the table is filled
    // first: then the profile says all the image says.
    Open(Template(kDisplay));
    ASSERT_EQ(doc.RenameChannel(3, QStringLiteral("NEW4")).status, EditStatus::Stored);
    // Entries are added 12500 Hz apart from 462000000 until the table is full: 20 template entries
    // plus 12 added make 32.
    for (quint32 hz = 462000000; doc.CanAddFrequency(); hz += 12500)
        ASSERT_EQ(doc.AddFrequency(hz, 2, 3, 2).status, EditStatus::Stored) << hz;
    ASSERT_EQ(FrequencyTable(doc).size(), 32);
    VirtualCP image;
    ASSERT_EQ(doc.GetVirtualCPData(image, Radio()), 1);

    CProfileDocument other(prompt);
    // The rotary template is open first, so every channel and frequency compared below has to come
    // from the image.
    ASSERT_TRUE(other.Open(Template(kRotary)));
    ASSERT_TRUE(other.SetVirtualCPData(image));
    // SetVirtualCPData leaves the flag alone; ReplaceFromImage and NewFromImage are what mark the
    // document.
    EXPECT_FALSE(other.IsModified()) << "the caller decides";
    EXPECT_EQ(ChannelNames(other), ChannelNames(doc));
    EXPECT_EQ(FrequencyTable(other), FrequencyTable(doc));

    VirtualCP again;
    ASSERT_EQ(other.GetVirtualCPData(again, Radio()), 1);
    // VirtualCP's operator== compares the second image with the first.
    EXPECT_TRUE(again == image) << "the profile read from the image gives the image back";
}

} // namespace
