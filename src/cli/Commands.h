#pragma once
// The commands of tarncps-cli. Each takes its own arguments (after the
// command name) and returns the exit status: 0 success, 1 a refused or failed
// operation, 2 wrong usage.

#include "codeplug/VirtualCP.h"

#include <QStringList>
#include <optional>

class CProfileDocument;
class CTarnCPSException;
class QCommandLineParser;

namespace Cli {

enum ExitStatus : int { Success = 0, Failed = 1, Usage = 2 };

int Decode(const QStringList &arguments);
int Encode(const QStringList &arguments);
int Validate(const QStringList &arguments);
int Cables(const QStringList &arguments);
int ToImage(const QStringList &arguments);
int FromImage(const QStringList &arguments);
int Identify(const QStringList &arguments);
int Read(const QStringList &arguments);
int Write(const QStringList &arguments);
int Reset(const QStringList &arguments);
int Backups(const QStringList &arguments);
int Register(const QStringList &arguments);
int Fleet(const QStringList &arguments);
int Diagnostics(const QStringList &arguments);
int MakeReport(const QStringList &arguments);
int Channels(const QStringList &arguments);
int Diff(const QStringList &arguments);

// Prints to standard error and answers Usage.
int UsageError(const QString &text);

// What the commands share.
// A line on standard error; control characters other than line breaks and
// tabs are escaped (Terminal.h). A name from outside inside the text goes
// through Escaped first.
void PrintError(const QString &text);
// Parses one command's options (those added to the parser beforehand);
// exactly `files` positional arguments, or at least one with kManyFiles.
// Reports wrong usage itself.
inline constexpr int kManyFiles = -1;
bool ParseArguments(QCommandLineParser &parser, const QString &command, const QStringList &arguments, int files);
// The user's language and the installation, as every command that opens a
// profile needs them; false after the message when the installation fails.
bool LoadLanguageAndInstallation();
// The check a profile passes before it is opened; on refusal the message has
// gone out and the trace of an error follows it.
bool CheckBeforeOpening(const QString &path);

// An error raised below a command: its message as the program would show it,
// then the trace for the bug report. Answers Failed.
int Report(const CTarnCPSException &e);
// Runs a command; an error raised below it ends the command with its message
// instead of ending the process.
int Reporting(int (*command)(const QStringList &), const QStringList &arguments);
// Prints a problem and answers Failed.
int Refuse(const QString &problem);
// Why a radio command finds no programming cable: none attached, or FTDI
// devices this user may not open (then with the fix).
QString NoCableText(int unopenedDevices);

// The text of an input file, read once from start to end (it may be a pipe);
// false after the message when it cannot be read.
bool ReadInput(const QString &path, QString &text);
// Standard output may be a full disk: a text cut short must not end in success.
bool WriteStandardOutput(const QByteArray &bytes);
// The image in a file of exactly VirtualCP::kSize bytes; nothing (with the
// reason printed) for any other file.
std::optional<VirtualCP> ReadImageFile(const QString &path);
// The image written whole or not at all; false after the reason.
bool WriteImageFile(const QString &path, const VirtualCP &image);
// An output a command may write (not one of its inputs, not a device, in a
// folder that can be written); false after the reason.
bool CheckOutput(const QString &output, const QStringList &inputs);
// A profile file opened into the document as the program opens one (the
// compatibility check, then the load); false after the message and trace.
bool OpenProfile(CProfileDocument &document, const QString &path);
// The same for a profile to be written into radios: false too, after the
// message, when a channel's frequency is outside the radio's limits.
bool OpenProfileToWrite(CProfileDocument &document, const QString &path);
// The radio on the cable read into the document as read reads it (the
// identify and read checks, a backup kept); false after the reason.
bool ReadRadioProfile(CProfileDocument &document);

} // namespace Cli
