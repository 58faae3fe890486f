#pragma once
// Loading what the program needs from the installation folder into the
// application context: the five setting documents, the presence of the rule
// script and the schema, the region name and the region-code map. Every
// failure has shown message 315 (or nothing, where the start stops silently).

#include <QString>
#include <QStringList>

// False when the start cannot go on.
bool LoadInstallation();

// The user-interface language for programs without the start-up check (the
// command-line tool): the user's language, else the machine default, else
// English; its translation and decimal separator. Writes nothing.
void UseConfiguredLanguage();
// Makes a language (an internal name such as "German") the user-interface
// language: its translation and decimal separator. False, with nothing
// changed, when the installation has no resource for it.
bool UseLanguage(const QString &language);

// What a failed start tells on standard error: the message the user was
// shown (if any) and the configuration files the program read or looked
// for, with the installation folder the machine configuration names.
QString DescribeStartFailure(const QString &message);

// ---- profile templates: one <model>.ra9 per model in InstallPath/profiletemplate

// The template names (file names without ".ra9") of the installation's
// regular files named *.ra9, sorted without regard to letter case. The
// extension is matched exactly, because the path of a chosen template is
// built from its name and ".ra9". Empty when there are none or the folder
// is missing.
QStringList ProfileTemplateNames();
// InstallPath/profiletemplate/<name>.ra9
QString ProfileTemplatePath(const QString &name);
