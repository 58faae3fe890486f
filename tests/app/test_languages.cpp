// The program's language reaches every text: the string table, the
// program's other texts (tr()), Qt's own dialogs and buttons, and the way
// dates and numbers are written, all from the language chosen in the
// program, whatever the system's locale.

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TarnCPSApp.h"
#include "settings/AppContext.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct LanguageCase
{
    const char *language;
    const char *undo;          // a tr() text of the main window
    const char *backups;       // another, of the Device menu
    const char *closeButton;   // Qt's own text
    const char *date;          // 13 December 2026, "d MMMM yyyy"
    const char *number;        // 1234.5 with group separators
    const char *profileLimit;  // a tr() text of the core
};

class ProgramLanguage : public ::testing::TestWithParam<LanguageCase>
{
protected:
    ~ProgramLanguage() override
    {
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }
    ScopedConfig config;
};

TEST_P(ProgramLanguage, ReachesProgramTextsQtTextsDatesAndNumbers)
{
    const LanguageCase &c = GetParam();
    // The system's locale is neither language's.
    const QLocale system = QLocale::system();
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));

    config.InstallMachineLevel(StagedInstallation());
    config.WriteUser(QStringLiteral("CurrentLanguage"), QLatin1String(c.language));
    CTarnCPSApp app(CTarnCPSApp::Options{0, false, UniqueTestScope(), UniqueTestScope()});
    CapturingPrompt sink;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("tarncps")}));
    ASSERT_TRUE(sink.texts.isEmpty()) << sink.texts.join(QLatin1Char('|')).toStdString();

    CMainFrame *frame = app.MainFrame();
    EXPECT_EQ(frame->Action(Cmd::EditUndo)->text(), QString::fromUtf8(c.undo));
    EXPECT_EQ(frame->Action(Cmd::DeviceBackups)->text(), QString::fromUtf8(c.backups));

    QDialogButtonBox buttons(QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), QString::fromUtf8(c.closeButton));

    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 13), QStringLiteral("d MMMM yyyy")), QString::fromUtf8(c.date));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QString::fromUtf8(c.number));
    EXPECT_EQ(QCoreApplication::translate("ProfileLimits",
                                          "The profile holds %1 channels, but its model takes at most %2 (maxChannels).")
                  .arg(4)
                  .arg(3),
              QString::fromUtf8(c.profileLimit));

    app.ExitInstance();
    UnloadLanguageResource();
    QCoreApplication::processEvents();
    EXPECT_EQ(QLocale(), system) << "leaving the language gives the system's locale back";
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("Close"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ProgramLanguage,
    ::testing::Values(LanguageCase{"English", "&Undo", "&Backups...", "Close", "13 December 2026", "1,234.5",
                                   "The profile holds 4 channels, but its model takes at most 3 (maxChannels)."},
                      LanguageCase{"German", "&R\u00fcckg\u00e4ngig", "Si&cherungen...", "Schlie\u00dfen",
                                   "13 Dezember 2026", "1.234,5",
                                   "Das Profil enth\u00e4lt 4 Kan\u00e4le, sein Modell nimmt aber h\u00f6chstens 3 auf "
                                   "(maxChannels)."}),
    [](const ::testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.language); });

} // namespace
