// Many files in one process: shared rules, one line per file, a summary.

#include "cli/Batch.h"
#include "cli/CliPrompt.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "model/ProfileRules.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace Cli {

namespace {

// Points at the current file's message list only while its work runs; null otherwise, so
// CollectMessage returns false and callers print as usual.
QStringList *g_collected = nullptr;

// The prompt of a batch: what it tells goes to the file's line; questions
// are answered No (Cancel where offered), as the tool's own prompt does.
class CBatchPrompt : public CUserPrompt
{
public:
    // MB_TYPEMASK keeps only the button set of the style; every text is collected whatever the
    // answer.
    int Show(const QString &text, unsigned style) override
    {
        CollectMessage(text);
        switch (style & MB_TYPEMASK) {
        case MB_YESNO:
            return IDNO;
        case MB_YESNOCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    // No password is ever given, so a file that asks for one fails on its line.
    std::optional<QString> AskPassword() override { return std::nullopt; }
};

// The message of a failed file on one line: the first message, with what a
// loading error says and where (the trace's "Desc:" and "Line:" entries).
QString OneLine(const QStringList &messages)
{
    if (messages.isEmpty())
        return QStringLiteral("failed");
    QString line = messages.front().simplified();
    static const QRegularExpression desc(QStringLiteral("^Desc: (.+)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression where(QStringLiteral("^Line: (\\d+), Pos: (\\d+)"), QRegularExpression::MultilineOption);
    // Only the first later message with a non-blank Desc contributes; the break below stops at it.
    for (const QString &message : messages.mid(1)) {
        const QRegularExpressionMatch d = desc.match(message);
        if (!d.hasMatch() || d.captured(1).trimmed().isEmpty())
            continue;
        line += QLatin1Char(' ') + d.captured(1).simplified();
        const QRegularExpressionMatch w = where.match(message);
        // A line of 0 adds no position.
        if (w.hasMatch() && w.captured(1) != QLatin1String("0"))
            line += QStringLiteral(" (line %1, position %2)").arg(w.captured(1), w.captured(2));
        break;
    }
    return line;
}

} // namespace

bool CollectMessage(const QString &text)
{
    if (!g_collected)
        return false;
    g_collected->append(text);
    return true;
}

bool PrepareOutputFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // A link is refused even when it points at a folder, as is an existing file.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return Refuse(QStringLiteral("%1: not a folder").arg(Escaped(folder))) == Success;
    if (info.exists())
        return true;
    // Only the last level is made, so "a/b" fails with the system's reason when "a" is missing.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return true;
    PrintError(QStringLiteral("%1: cannot be made: %2").arg(Escaped(folder), QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

QString OutputFor(const QString &folder, const QString &input, const QString &suffix)
{
    QString name = QFileInfo(input).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading-dot name whole: ".plan" becomes ".plan.SUFFIX", and "plan.v2.ra9"
    // becomes "plan.v2.SUFFIX".
    if (dot > 0)
        name.truncate(dot);
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
}

int RunBatch(const QStringList &files, const QStringList &outputs, const std::function<bool(int index)> &work)
{
    // The rules every file is checked against, read once. A broken
    // installation fails the whole run before any file.
    std::shared_ptr<const CProfileRules> rules;
    // Load may throw, reported as for any single command, or return null, which ends the run as
    // Failed.
    try {
        rules = CProfileRules::Load(AppPrompt());
    } catch (const CTarnCPSException &e) {
        return Report(e);
    }
    if (!rules)
        return Failed;
    // Lives for the whole loop, so every document that the work creates uses these rules.
    const CSharedProfileRules shared(rules);

    CBatchPrompt prompt;
    CUserPrompt &before = AppPrompt();
    // The batch prompt stands in for the application's prompt for the loop; the one before is put
    // back after the last file.
    SetAppPrompt(&prompt);
    int passed = 0;
    int failed = 0;
    QSet<QString> written;
    for (int i = 0; i < files.size(); ++i) {
        QStringList messages;
        g_collected = &messages;
        bool ok = false;
        try {
            const QString output = outputs.isEmpty() ? QString() : outputs[i];
            // Made absolute so that a relative name and its absolute spelling in the current
            // folder compare equal.
            const QString canonical = output.isEmpty() ? QString() : QFileInfo(output).absoluteFilePath();
            if (!canonical.isEmpty() && written.contains(canonical))
                PrintError(QStringLiteral("%1 is the output of an earlier file; rename one of them").arg(Escaped(output)));
            else if (output.isEmpty() || CheckOutput(output, files))
                ok = work(i);
            // Only a successful output is remembered, so a failed file's output name may be used
            // by a later file.
            if (ok && !canonical.isEmpty())
                written.insert(canonical);
        } catch (const CTarnCPSException &e) {
            // The message text first, then the trace, which OneLine searches for "Desc:" and
            // "Line:".
            messages << LoadString(e.MessageId()) << e.Trace();
            ok = false;
        }
        // Cleared before printing, so the file's own line is not collected.
        g_collected = nullptr;
        const QString name = Escaped(files[i]);
        if (ok) {
            ++passed;
            std::printf("%s: OK\n", qPrintable(name));
        } else {
            ++failed;
            std::printf("%s: %s\n", qPrintable(name), qPrintable(Escaped(OneLine(messages))));
            // The whole story, traces included, for a bug report.
            for (const QString &message : messages)
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(PrintableMessage(message.trimmed())));
        }
        // Flushed per file so progress shows when standard output is a pipe.
        std::fflush(stdout);
    }
    SetAppPrompt(&before);
    std::printf("%d passed, %d failed\n", passed, failed);
    // A failing final flush (a full disk, a closed pipe) makes the run fail even when every file
    // passed.
    if (std::fflush(stdout) != 0)
        return Failed;
    return failed == 0 ? Success : Failed;
}

} // namespace Cli
