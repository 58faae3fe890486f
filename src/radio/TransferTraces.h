#pragma once
// The frame traces of the last ten transfers, kept for a bug report: every
// run of the transfer runner (identify, read, write, reset) writes each frame
// sent and received to a file of its own under
// $XDG_DATA_HOME/tarncps/transfers/, in the lines of the command-line tool's
// --trace (CRadioLink::TraceLine, the radio's password masked); starting the
// eleventh removes the oldest. The folder is private (0700), each trace 0600.
//
//   <folder>/2025-06-15_12-00-00-123-write.trace
//
// And the diagnostic log: one text file (0600) with the program version, the
// cable list, the last messages the program showed and the kept traces,
// oldest first and the newest last, that a dealer attaches to a bug report.
// Only regular files of the folder are taken, never through a link, each up
// to kMaxTraceBytes, and their lines are masked again as they go in.
//
// Begin and End on one thread (the runner's); the trace Begin answers may be
// called from the worker's thread.

#include "radio/RadioLink.h"

#include <QString>
#include <QStringList>

#include <memory>

class QFile;

struct DiagnosticInfo
{
    QString version;      // the program and its version ("tarncps 1.0.0")
    QStringList cables;   // one line per device ("0  QX CPS Cable  (programming cable)")
    QStringList messages; // the last messages shown, oldest first
};

class CTransferTraces
{
public:
    static constexpr int kKept = 10;
    // A trace larger than this is not put into the diagnostic log (the log
    // says so); a whole write with its backup and verify takes well under 1 MB.
    static constexpr qint64 kMaxTraceBytes = 4 * 1024 * 1024;

    // The traces under `folder`; an empty folder means DefaultFolder().
    explicit CTransferTraces(QString folder = {});
    ~CTransferTraces();
    CTransferTraces(const CTransferTraces &) = delete;
    CTransferTraces &operator=(const CTransferTraces &) = delete;

    // $XDG_DATA_HOME/tarncps/transfers.
    static QString DefaultFolder();
    QString Folder() const { return m_folder; }

    // Starts the file of a new transfer (`what`: "identify", "read", ...),
    // ends the previous one and removes the oldest beyond ten. The answer
    // writes one line per frame into it; it writes nothing once End has
    // come, and nothing at all when the folder cannot be written.
    RadioTrace Begin(const QString &what);
    // Closes the current file.
    void End();

    // The kept traces' paths, oldest first.
    QStringList List() const;

    // Writes the diagnostic log (atomically); false with *error saying why.
    bool WriteDiagnosticLog(const QString &path, const DiagnosticInfo &info, QString *error = nullptr) const;

private:
    struct Current;
    QString m_folder;
    std::shared_ptr<Current> m_current;
};
