#include "radio/TransferTraces.h"

#include "settings/UserFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace {

const char kSuffix[] = ".trace";

} // namespace

// The file of the transfer under way, shared with the trace handed out, which
// outlives it when the worker is late.
struct CTransferTraces::Current
{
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
    if (!QDir().mkpath(m_folder))
        return {};
    // The names sort by time; a name already taken gets a number.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
    QString path = QStringLiteral("%1/%2-%3%4").arg(m_folder, stamp, what, QLatin1String(kSuffix));
    for (int n = 2; QFile::exists(path); ++n)
        path = QStringLiteral("%1/%2-%3-%4%5").arg(m_folder, stamp, what).arg(n).arg(QLatin1String(kSuffix));
    auto current = std::make_shared<Current>();
    current->file.setFileName(path);
    if (!current->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    m_current = current;

    QStringList kept = List();
    while (kept.size() > kKept)
        QFile::remove(kept.takeFirst());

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
    for (const QString &name : folder.entryList({QLatin1String("*") + QLatin1String(kSuffix)}, QDir::Files, QDir::Name))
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
        QFile file(trace);
        text += QStringLiteral("\n=== %1 ===\n").arg(QFileInfo(trace).fileName());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
        else
            text += QStringLiteral("(cannot be read: %1)\n").arg(file.errorString());
    }
    return WriteFileAtomically(path, text.toUtf8(), error);
}
