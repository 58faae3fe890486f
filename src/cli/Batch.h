#pragma once
// validate, to-image and report over many files in one process. The schema
// and the rule script are read once and shared (CSharedProfileRules); each
// file still gets its own document and model, and whatever goes wrong with
// one file is reported on its line and never reaches the next.
//
// Standard output gets one line per file, "NAME: OK" or "NAME: MESSAGE",
// then "N passed, M failed"; the traces of the failures go to standard
// error. The exit status is 1 when any file failed.

#include <QString>
#include <QStringList>
#include <functional>

namespace Cli {

// While one file of a batch is worked on, the messages that would go to
// standard error (PrintError, the prompt) are collected for its line.
bool CollectMessage(const QString &text);

// The output folder of a batch: an existing folder, or a new one made
// readable by the user alone. False after the reason.
bool PrepareOutputFolder(const QString &folder);
// FOLDER/<input's name without its last suffix>.<suffix>.
QString OutputFor(const QString &folder, const QString &input, const QString &suffix);

// Runs `work` on each file, as described above, with the language and the
// installation loaded beforehand. `outputs` (empty, or one per
// file) are checked before each file is worked on: an output that is one of
// the inputs or the output of an earlier file fails that file.
int RunBatch(const QStringList &files, const QStringList &outputs, const std::function<bool(int index)> &work);

} // namespace Cli
