#pragma once
// The radios' backups: every image read from a radio, and the radio's
// contents read just before every write, kept as the 2148-byte codeplug image
// and as a profile file, so that a radio written wrong can always be written
// back as it was.
//
//   <folder>/<serial>/<yyyy-MM-dd_HH-mm-ss>.img   the image as read
//   <folder>/<serial>/<yyyy-MM-dd_HH-mm-ss>.ra9   the profile made from it
//   <folder>/last-prune                          when old backups were last removed
//
// The folder is $XDG_DATA_HOME/tarncps/backups (the generic data location).
// It and the radios' folders are private (0700), every file in them 0600:
// a backup holds the radio's password. Only regular files in real folders
// are listed, read (each bounded) or pruned; a link is never followed, so
// pruning never removes anything outside the folder.
// A serial that is not a safe folder name has every character other than a
// letter, a digit, "-" and "_" replaced by "_"; an empty one is "unknown".
// Two backups of one radio within a second get "-2", "-3" ... after the time.
// Both files are written atomically. The profile is made as a read makes a
// new profile, so it needs the installation loaded; when it cannot be made the
// image alone is the backup (and says so in profileProblem).
//
// Pruning: backups older than a year are removed, never the newest three of
// a radio, and at most once a day (Keep prunes when a day has passed since
// the time kept in last-prune).
//
// Not thread-safe: one thread (the user-interface thread, or the tool's).

#include "codeplug/VirtualCP.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct RadioBackup
{
    QString serial; // the folder name (the serial, made safe)
    QString model;  // eight characters, from the image ("ZUD51610")
    QDateTime taken; // local time, from the file name
    QString imagePath;
    QString profilePath; // empty when the profile file is missing
    // Why Keep could make no profile of the image (the image is kept all the same).
    QString profileProblem;
};

class CRadioBackups
{
public:
    static constexpr int kKeptPerRadio = 3;
    static constexpr int kKeptDays = 365;

    // The backups under `folder`; an empty folder means DefaultFolder().
    explicit CRadioBackups(QString folder = {});

    // $XDG_DATA_HOME/tarncps/backups.
    static QString DefaultFolder();
    QString Folder() const { return m_folder; }
    // The clock for names and pruning (the tests fake it); local time.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Keeps the image and, when it can be made, its profile; the backup, or
    // nothing with *error saying why the image could not be written. Prunes
    // when due.
    std::optional<RadioBackup> Keep(const VirtualCP &image, QString *error = nullptr);

    // The backups of one radio (serial as read, made safe here) or of all
    // (empty serial), newest first.
    QList<RadioBackup> List(const QString &serial = {}) const;

    // Removes what pruning removes if a day has passed since the last prune
    // (or none was recorded); answers how many backups went.
    int PruneIfDue();
    // Removes it now, whatever the last prune; answers how many backups went.
    int Prune();

    // The folder name of a serial.
    static QString SafeName(const QString &serial);
    // The command line that writes a backup back into the radio
    // ("tarncps-cli write '<profile>'"; from the image when it has no profile).
    static QString RestoreCommand(const RadioBackup &backup);

private:
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QString LastPrunePath() const;

    QString m_folder;
    std::function<QDateTime()> m_clock;
};
