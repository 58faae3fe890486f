#pragma once
// The transfer message: how the session workers report to the window that
// follows them (the main window or the progress dialog), and what the main
// window does with each message. No windows here; the desktop program shows
// the text, the command-line tool prints it.
//
//   kind  name           value
//   1     progress       percentage, 10 ... 100
//   2     completed      0
//   3     failed         the failing step's return value: -1, or another value <= 0
//   4     radio warning  the radio status code, 1 ... 31
//   5     phase          a write's phase begins (TransferPhase): the backup
//                        read, the write, the verify; progress starts again
//                        from 10 in each
//   6     backup read    the radio's contents before a write are read; the
//                        worker waits until they are kept (or not)
//
// A failure value of kVerifyMismatch means that the write went through but
// the radio did not read back what was sent; the session holds the details.

#include <QString>

enum class TransferKind : int { Progress = 1, Completed = 2, Failed = 3, RadioWarning = 4, Phase = 5, BackupRead = 6 };

// The phases of a write, in order; the backup read and the verify only when asked for.
enum class TransferPhase : int { Backup = 1, Write = 2, Verify = 3 };

inline constexpr int kVerifyMismatch = -20;
// The failure value of a write whose backup could not be kept (the runner's own).
inline constexpr int kBackupNotKept = -21;

// The operation kind of the command that started the operation.
enum class OperationKind : int { None = 0, Read = 2, Write = 3, Reset = 4 };

// "Error: Communication Error." for -1, otherwise "Error: Operation Failed (%d)."
QString TransferFailureText(int value);
// "Warning: " and the text of the status code: code 8 asks for a factory
// reset, the other codes 1-31 for a return to the manufacturer, any other
// code is "Unknown warning!".
QString RadioWarningText(int code);

// What the main window does with one transfer message.
struct TransferMessageEffect
{
    bool clearBusy = false;
    // After clearing the busy flags at the end of a reset: pause one second
    // (on the stop event).
    bool pauseOneSecond = false;
    // A read or write identify step ended: run the transfer checks.
    bool completeIdentify = false;
    // The last progress value from now on.
    int lastProgress = 0;
    // A message to show ("Error: ..." or "Warning: ..."), or empty.
    QString text;
};

TransferMessageEffect ApplyTransferMessage(int kind, int value, OperationKind operation, bool busy, int lastProgress);
