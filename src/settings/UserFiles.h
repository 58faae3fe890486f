#pragma once
// Files people keep (profiles, texts, reports, backups): how they are written
// and the checks a command makes before it reads some files and writes one.
// Every refusal and failure comes back as a sentence that names the path and,
// where the system gave one, its reason.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Who may read a file that is written:
//  - Kept: an existing target keeps its permission bits; a new file gets
//    0666 less the umask, as any new file;
//  - Private: 0600 either way (what the program keeps for the user alone:
//    backups, traces, the diagnostic log).
enum class FileAccess { Kept, Private };

// Writes the bytes to a new temporary file beside the target, forces them to
// the disk and renames the temporary file over the target, so that a full
// disk, a crash or a power cut leaves either the old file or the new one,
// never a mix. On failure the temporary file is gone and the target is as it
// was (or still absent). The temporary file is never readable by anyone the
// final file does not let read it, not even for a moment. An existing target
// that may not be written, or that is not a regular file (a folder, a device,
// a named pipe, a socket), is refused untouched. A symbolic link is followed: the link stays
// and the file it names is replaced. Another hard link of the target keeps
// the old content, as with every save that renames.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         FileAccess access = FileAccess::Kept);

// For a command that reads `inputs` and writes `output`: refuses an output
// that is one of the inputs (the same file, also through a link), an existing
// output that is not a regular file or may not be written, and an output whose
// folder is missing, is not a folder or cannot be written in.
bool CheckOutputPath(const QString &output, const QStringList &inputs, QString *error = nullptr);

// Refuses an input that does not exist, is a folder or a socket, or cannot be
// read. Named pipes and character devices (standard input, a process
// substitution) are accepted: they are read once, from the start to the end.
bool CheckInputPath(const QString &path, QString *error = nullptr);

// For a file the desktop program is handed to open (command line, second
// start, Open, recent files, a drop): refuses what would block the window or
// could never be a profile, before anything is opened: a path that names no
// regular file (a named pipe waits for a writer, a device never ends) and a
// file larger than a profile or installation file may be. Links are
// followed. A path that does not exist passes: the reader tells about it.
bool CheckFileToOpen(const QString &path, QString *error = nullptr);
