#pragma once
// Test fixtures shared by the core and desktop tests: a configuration store
// in temporary folders, a private copy of the installation folder, and a
// prompt that records instead of showing.

#include "settings/UserPrompt.h"

#include <deque>
#include <optional>

#include <csignal>
#include <sys/resource.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>

// Texts in test failures as they read, not as arrays of characters.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Points XDG_CONFIG_DIRS, XDG_CONFIG_HOME, XDG_DATA_HOME (backups, kept
// transfer traces), XDG_CACHE_HOME (the reports the desktop program shows)
// and XDG_RUNTIME_DIR (the objects the copies of the program share) at fresh
// temporary folders for the life of the object; all start empty (the cache
// folder is made when first written), and whatever the test made in them goes
// with them.
class ScopedConfig
{
public:
    ScopedConfig();
    ~ScopedConfig();

    QString MachineFile() const;
    QString UserFile() const;
    QString Root() const { return m_root.path(); }
    QString DataHome() const { return m_root.path() + QStringLiteral("/data"); }
    QString RuntimeHome() const { return m_root.path() + QStringLiteral("/runtime"); }
    QString CacheHome() const { return m_root.path() + QStringLiteral("/cache"); }

    void WriteMachine(const QString &key, const QVariant &value);
    void WriteUser(const QString &key, const QVariant &value);
    QVariant ReadUser(const QString &key) const;
    // The machine configuration the installer writes for an installation folder.
    void InstallMachineLevel(const QString &installPath);

private:
    QTemporaryDir m_root;
    QByteArray m_oldDirs;
    QByteArray m_oldHome;
    QByteArray m_oldData;
    QByteArray m_oldRuntime;
    QByteArray m_oldCache;
};

// A scope of its own for the shared objects of a test ("tarncps-test-<tag>-<n>"),
// where copies made by the test meet and nobody else. The tag names this
// build's test run, so that the run can tell its own objects from others'.
QString UniqueTestScope();

// For the life of the object no file this process writes can grow past
// `bytes` (the write fails; SIGXFSZ is ignored meanwhile): a store that opens
// but cannot be written, which permissions cannot give a test run as root.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The staged installation folder of this build (read-only use).
QString StagedInstallation();
// A private copy of the staged installation below dir, for tests that break it.
QString CopyInstallation(const QString &dir);
// Writes bytes to a file, creating folders; returns the path.
QString WriteFile(const QString &path, const QByteArray &bytes);

// A profile text with the value of the n-th attribute `name` replaced (the
// value is put in as given, so it may carry entities); a test failure when
// there is no such attribute.
QString WithAttribute(QString text, const QString &name, const QString &value, int occurrence = 0);

// Records every message and question instead of showing it; answers with
// `answer` and gives the queued passwords. Made the program's prompt for its
// life.
class CapturingPrompt : public CUserPrompt
{
public:
    CapturingPrompt();
    ~CapturingPrompt() override;
    int Show(const QString &text, unsigned style) override;
    std::optional<QString> AskPassword() override;

    QStringList texts;
    int answer = IDOK;
    std::deque<std::optional<QString>> passwords;
};

// A private installation copy made the configured installation, whose
// profile schema is replaced by a test schema, with the setting documents
// loaded and the region name set in CAppContext as at start-up, so that
// CRadioDataModel::LoadProfile can load small test profiles. CAppContext is
// reset when it is made and when it goes. Files of the copy (the rule script,
// Region.stv) may be replaced afterwards; the schema and the rule script are
// read when a profile is loaded.
class ProfileTestInstallation
{
public:
    explicit ProfileTestInstallation(const QString &schemaPath);
    ~ProfileTestInstallation();
    const QString &Path() const { return m_path; }

private:
    ScopedConfig m_config;
    QTemporaryDir m_dir;
    QString m_path;
};
