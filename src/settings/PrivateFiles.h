#pragma once
// What the program keeps to the user alone, and how it reads small files
// from its own folders, where another program (or a person) may have put
// something other than what the program wrote:
//
//  - the runtime folder: where the objects live that the copies of the
//    program share (the cable status, its locks, the second-start socket).
//    Only the user may make names in it, so no other user can take one over.
//  - private folders: 0700, for what the program keeps under the user's
//    data, cache and state folders (backups, transfer traces, reports).
//  - small files read whole only when they are regular files (never
//    through a link, a device or a named pipe) and not larger than a bound.
//
// Refusals come back as a sentence that names the path, says why and, where
// the user can do something about it, what.

#include <QByteArray>
#include <QString>

#include <optional>

// $XDG_RUNTIME_DIR/tarncps; when XDG_RUNTIME_DIR is unset (or not an
// absolute path), <temporary folder>/tarncps-<user id>. Made 0700 when
// missing. A folder that is a link, is not a folder, belongs to another user
// or cannot be made private is refused: empty, with *error saying why.
QString RuntimeFolder(QString *error = nullptr);

// Makes `path` a private folder: created with mode 0700 when missing (with
// any missing folder above it, each 0700); an existing folder of the user's
// own that others may enter is narrowed to 0700. A link, something other
// than a folder, or a folder of another user is refused with *error.
bool MakePrivateFolder(const QString &path, QString *error = nullptr);

// The bytes of a regular file of at most maxBytes bytes. A link (the file
// itself), a folder, a device, a named pipe or a socket is refused without
// being opened for reading in a way that could block; a larger file is
// refused without being read. Nothing, with *error saying why, otherwise.
std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 maxBytes, QString *error = nullptr);
