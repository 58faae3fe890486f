/*
 * Prepares one fuzzing process to run without a display or real configuration. It keeps a Qt
 * application alive, points the settings directories into a temporary tree and writes a machine
 * settings file there. It then installs a prompt that never waits and loads the application's
 * settings and region. The environment and the file must exist before LoadAll reads them.
 */
#include "FuzzEnvironment.h"
#include "settings/AppContext.h"
#include "settings/UserPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class SilentPrompt : public CUserPrompt
{
public:
    // Yes/no questions get IDNO and every other style gets IDOK, so no question waits for a user.
    int Show(const QString &, unsigned style) override { return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK; }
    std::optional<QString> AskPassword() override { return std::nullopt; }
};

} // namespace

void SetUpFuzzEnvironment(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir root;
    qputenv("XDG_CONFIG_DIRS", (root.path() + QStringLiteral("/machine")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/user")).toUtf8());
    {
        // The braces destroy this QSettings, which writes the file before LoadAll reads it.
        QSettings machine(root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf"), QSettings::IniFormat);
        machine.setValue(QStringLiteral("InstallPath"), QStringLiteral(TARN_STAGE_DIR));
        machine.setValue(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    }
    static SilentPrompt prompt;
    SetAppPrompt(&prompt);
    CAppContext &app = CAppContext::Instance();
    app.Settings().LoadAll();
    app.SetRegionName(app.Settings().GetRegionName());
}
