/*
 * Keeps a file of each transfer's frames in a private folder and writes a diagnostic log from
 * them. Begin closes any previous file, creates a new one named by time and step, prunes the
 * oldest files and hands out a callable that appends trace lines. The callable shares the file and
 * a mutex with End, so a worker thread can still hold it after End, whose closing makes later
 * entries go nowhere. WriteDiagnosticLog reads the kept files back, masks each line and writes
 * everything as one private file.
 */
#include "radio/TransferTraces.h"

#include "radio/TraceMask.h"
#include "settings/PrivateFiles.h"
#include "settings/UserFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

const char kSuffix[] = ".trace";

} // namespace

// The file of the transfer under way, shared with the trace handed out, which
// outlives it when the worker is late.
struct CTransferTraces::Current
{
    // Held by the trace callable on the worker's thread and by End, so a line is never written
    // while the file closes.
    std::mutex mutex;
    QFile file;
};

CTransferTraces::CTransferTraces(QString folder)
    : m_folder(folder.isEmpty() ? DefaultFolder() : std::move(folder))
{
}

CTransferTraces::~CTransferTraces()
{
    End();
}

QString CTransferTraces::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarncps/transfers");
}

RadioTrace CTransferTraces::Begin(const QString &what)
{
    End();
    if (!MakePrivateFolder(m_folder))
        return {};
    // The names sort by time; a name already taken (by anything, a link
    // included) gets a number. The file is the user's alone from the start.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
    int fd = -1;
    QString path;
    // At most 99 names are tried; for example n = 1 gives "<stamp>-read.trace" and n = 2 gives
    // "<stamp>-read-2.trace". O_EXCL with O_NOFOLLOW fails on any existing name, links included,
    // and any error but EEXIST ends the trace.
    for (int n = 1; fd < 0 && n < 100; ++n) {
        path = n == 1 ? QStringLiteral("%1/%2-%3%4").arg(m_folder, stamp, what, QLatin1String(kSuffix))
                      : QStringLiteral("%1/%2-%3-%4%5").arg(m_folder, stamp, what).arg(n).arg(QLatin1String(kSuffix));
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return {};
    }
    if (fd < 0)
        return {};
    auto current = std::make_shared<Current>();
    // From here the QFile owns the descriptor and closes it; only a failed open leaves it to be
    // closed by hand.
    if (!current->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    m_current = current;

    // The new file is already in the list, so it counts toward kKept. The name order is time order
    // because the stamp leads each name, so the oldest files are removed first.
    QStringList kept = List();
    while (kept.size() > kKept)
        QFile::remove(kept.takeFirst());

    // The shared pointer keeps Current alive after End or the next Begin; the isOpen check then
    // drops the entry.
    return [current](const RadioTraceEntry &entry) {
        std::lock_guard<std::mutex> lock(current->mutex);
        if (current->file.isOpen())
            current->file.write(CRadioLink::TraceLine(entry).toUtf8());
    };
}

void CTransferTraces::End()
{
    if (!m_current)
        return;
    {
        std::lock_guard<std::mutex> lock(m_current->mutex);
        m_current->file.close();
    }
    m_current.reset();
}

QStringList CTransferTraces::List() const
{
    const QDir folder(m_folder);
    QStringList paths;
    const QDir::Filters regularFiles = QDir::Files | QDir::NoSymLinks;
    for (const QString &name : folder.entryList({QLatin1String("*") + QLatin1String(kSuffix)}, regularFiles, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

bool CTransferTraces::WriteDiagnosticLog(const QString &path, const DiagnosticInfo &info, QString *error) const
{
    QString text;
    text += QStringLiteral("Tarn CPS diagnostic log\n");
    text += QStringLiteral("Program: %1\n").arg(info.version);
    text += QStringLiteral("Written: %1\n").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    text += QStringLiteral("\nCables:\n");
    for (const QString &cable : info.cables)
        text += QStringLiteral("  %1\n").arg(cable);
    if (info.cables.isEmpty())
        text += QStringLiteral("  (none)\n");
    text += QStringLiteral("\nLast messages:\n");
    for (const QString &message : info.messages)
        text += QStringLiteral("  %1\n").arg(QString(message).replace(QLatin1Char('\n'), QLatin1String("\n  ")));
    if (info.messages.isEmpty())
        text += QStringLiteral("  (none)\n");
    const QStringList traces = List();
    text += QStringLiteral("\nTransfer traces, oldest first (%1):\n").arg(traces.size());
    for (const QString &trace : traces) {
        text += QStringLiteral("\n=== %1 ===\n").arg(QFileInfo(trace).fileName());
        QString problem;
        // A trace over kMaxTraceBytes or unreadable is named with its problem instead of stopping
        // the log.
        const std::optional<QByteArray> bytes = ReadSmallFile(trace, kMaxTraceBytes, &problem);
        if (!bytes) {
            text += QStringLiteral("(not included: %1)\n").arg(problem);
            continue;
        }
        // A trace written before the password was masked, or by something
        // else, is masked here.
        const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            text += TraceMask::MaskLine(lines[i]) + (i + 1 < lines.size() ? QStringLiteral("\n") : QString());
    }
    return WriteFileAtomically(path, text.toUtf8(), error, FileAccess::Private);
}
