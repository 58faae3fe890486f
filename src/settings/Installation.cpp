/*
 * Brings the installation into the application context at start-up, picks the user-interface
 * language, words the report of a failed start and lists the profile templates. LoadInstallation
 * runs its steps in a fixed order: the setting documents through the context's settings object,
 * then a read check of two template-folder files, then the region name, then the region-code map.
 * Any failed step ends the start. UseConfiguredLanguage only chooses a name; UseLanguage is the
 * one function here that changes the context's language state. Template names and template paths
 * share the folder and extension defined in the unnamed namespace.
 */
#include "settings/Installation.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/UserPrompt.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool LoadInstallation()
{
    CAppContext &app = CAppContext::Instance();
    try {
        // LoadAll already shows the prompt for the document that fails, so nothing more is shown
        // here.
        if (!app.Settings().LoadAll())
            return false;

        // The rule script and the schema must be there before anything uses them.
        const QString templates = GetInstallPath() + QStringLiteral("/profiletemplate/");
        for (const char *file : {"DataProfile.js", "DataProfile.xsd"}) {
            // Opening read-only is the whole test. The file is closed when probe goes out of scope
            // at the end of each pass.
            QFile probe(templates + QLatin1String(file));
            if (!probe.open(QIODevice::ReadOnly)) {
                AppPrompt().Tell(Msg::ReinstallCps);
                return false;
            }
        }
        // GetRegionName throws when Region.stv has no Region element, and the catch below turns
        // that into the prompt.
        app.SetRegionName(app.Settings().GetRegionName());
    } catch (const CTarnCPSException &e) {
        // A setting document that reads but lacks what the lookups need is as
        // broken as one that does not parse.
        qWarning("%s", e.what());
        AppPrompt().Tell(Msg::ReinstallCps);
        return false;
    }
    // This step lies outside the try, so an exception from it is not turned into the prompt here.
    return app.Settings().LoadModelRegions(app.RegionCodes());
}

void UseConfiguredLanguage()
{
    QString language = GetCurrentLanguage();
    if (language.isEmpty())
        language = GetDefaultLanguage();
    // A user language whose resource is missing falls straight to English, not to the machine
    // default. The default is tried only when the user has no language set.
    if (language.isEmpty() || !UseLanguage(language))
        UseLanguage(QStringLiteral("English"));
}

bool UseLanguage(const QString &language)
{
    // English needs no resource, so any loaded translation is dropped instead.
    if (language != QLatin1String("English")) {
        const QString resource = ConfigStore::ReadString(ConfigStore::Level::Machine,
                                                         QStringLiteral("Language/%1/GUIResource").arg(language));
        // For "German" the machine-level key is Language/German/GUIResource, whose value is a path
        // below the installation folder. A failure returns before the context is touched.
        if (resource.isEmpty() || !LoadLanguageResource(GetInstallPath() + QLatin1Char('/') + resource))
            return false;
    } else {
        UnloadLanguageResource();
    }
    CAppContext &app = CAppContext::Instance();
    app.SetCurrentLanguage(language);
    app.SetDecimalSeparator(DecimalSeparatorForLanguage(language));
    UseLanguageLocale(LocaleForLanguage(language));
    return true;
}

namespace {

// The context of the start-up report's texts in the translation.
struct StartFailure
{
    Q_DECLARE_TR_FUNCTIONS(StartFailure)
};

} // namespace

QString DescribeStartFailure(const QString &message)
{
    QString report = message.isEmpty() ? StartFailure::tr("The program could not start.")
                                       : StartFailure::tr("The program could not start: %1").arg(message);
    report += QLatin1Char('\n');
    const QString machine = ConfigStore::MachineFile();
    // An empty machine-file name means none was found, so the places searched are listed instead.
    if (machine.isEmpty()) {
        report += StartFailure::tr("No machine configuration was found; it was looked for as:") + QLatin1Char('\n');
        for (const QString &candidate : ConfigStore::MachineFileCandidates())
            report += QStringLiteral("  %1\n").arg(candidate);
    } else {
        const QString install = GetInstallPath();
        report += StartFailure::tr("Machine configuration: %1").arg(machine) + QLatin1Char('\n');
        // The installation folder is reported in one of three ways: not named, named but not an
        // existing folder, or found.
        if (install.isEmpty())
            report += StartFailure::tr("It names no installation folder (InstallPath).");
        else if (!QFileInfo(install).isDir())
            report += StartFailure::tr("The installation folder it names (InstallPath) does not exist: %1").arg(install);
        else
            report += StartFailure::tr("Installation folder (InstallPath): %1").arg(install);
        report += QLatin1Char('\n');
    }
    report += StartFailure::tr("User configuration: %1").arg(ConfigStore::UserFile()) + QLatin1Char('\n');
    return report;
}

namespace {

const QString kTemplateExtension = QStringLiteral(".ra9");

QString TemplateFolder()
{
    return GetInstallPath() + QStringLiteral("/profiletemplate");
}

} // namespace

QStringList ProfileTemplateNames()
{
    // QDir's name filters ignore letter case; the suffix test below does not.
    const QFileInfoList files = QDir(TemplateFolder())
                                    .entryInfoList({QLatin1Char('*') + kTemplateExtension},
                                                   QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    QStringList names;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        // The suffix test drops names such as "a.RA9" that the filter let through. The length test
        // drops a file named just ".ra9", which would give an empty name. "Model.ra9" gives
        // "Model".
        if (name.endsWith(kTemplateExtension) && name.size() > kTemplateExtension.size())
            names << name.chopped(kTemplateExtension.size());
    }
    // As a sorted list box keeps them; names that differ only in case keep a
    // fixed order among themselves.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        // "Beta", "abc" and "ABC" sort to "ABC", "abc", "Beta": the folded comparison ties the
        // last two, and the plain comparison puts the upper-case one first.
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString ProfileTemplatePath(const QString &name)
{
    // The name is joined as given, so the path is built whether or not that template exists.
    return TemplateFolder() + QLatin1Char('/') + name + kTemplateExtension;
}
