#pragma once
// Profiles on disk: the scrambled UTF-16 file form, written atomically, and
// the check that decides whether this installation may open a profile.

#include "settings/UserFiles.h"

#include <QString>

class CRadioDataModel;
class CUserPrompt;

// Writes FF FE and the scrambled text to a temporary file beside the target,
// then renames it over the target, so a failed write never leaves half a
// profile where a good one was. False with a reason on failure.
bool WriteProfileFile(const QString &path, const QString &text, QString *error = nullptr,
                      FileAccess access = FileAccess::Kept);

// The profile text as it is to be saved. This changes the open profile:
// transmit settings are copied from receive when the model cannot use
// repeaters and the sub-region is reset; then the migration's additions are
// taken off the text (the open profile keeps them).
QString ApplySaveRulesAndTakeText(CRadioDataModel &model);

// Whether a profile or template may be opened here: it loads and validates,
// its region is served and its codeplug version can be handled. Otherwise the
// user has been told why through the prompt; an error raised while loading is
// shown with the text of its message id, and its trace is handed back in
// `trace`.
bool CheckProfileCompatibility(const QString &path, CUserPrompt &prompt, QString *trace = nullptr);
