/*
 * Turns one transfer message (kind and value) into what the main window should do, and builds the
 * error and warning texts from string-table ids. ApplyTransferMessage has no state of its own: it
 * reads the operation, the busy flag and the last progress, and returns an effect for the caller
 * to apply. The last progress is carried forward unchanged unless the message changes it.
 */
#include "radio/TransferMessage.h"

#include "settings/StringTable.h"

#include <QStringList>

namespace {

constexpr int kCommunicationError = 2021;
constexpr int kOperationFailed = 2022;
constexpr int kWarningCaption = 2023;
constexpr int kMemoryCorruptedReset = 2024;
constexpr int kMemoryCorruptedReturn = 2025;
constexpr int kUnknownWarning = 2026;

// The status code that a factory reset mends.
constexpr int kFactoryResetStatus = 8;
constexpr int kLastStatus = 31;

} // namespace

QString TransferFailureText(int value)
{
    if (value == -1)
        return LoadString(kCommunicationError);
    // Any value other than -1 is formatted into the text; -20, for example, shows as "(-20)".
    return FormatText(LoadString(kOperationFailed), {QString::number(value)});
}

QString RadioWarningText(int code)
{
    int id = kUnknownWarning;
    // Code 8 is tested first because it also lies inside 1..31. Zero, negative codes and codes
    // above 31 get the unknown-warning text.
    if (code == kFactoryResetStatus)
        id = kMemoryCorruptedReset;
    else if (code >= 1 && code <= kLastStatus)
        id = kMemoryCorruptedReturn;
    return LoadString(kWarningCaption) + QStringLiteral(": ") + LoadString(id);
}

TransferMessageEffect ApplyTransferMessage(int kind, int value, OperationKind operation, bool busy, int lastProgress)
{
    TransferMessageEffect effect;
    effect.lastProgress = lastProgress;
    // A kind outside 1-6 matches no case, so the effect carries only the unchanged lastProgress.
    switch (TransferKind(kind)) {
    case TransferKind::Progress:
        effect.lastProgress = value;
        break;
    case TransferKind::Completed:
        if (operation == OperationKind::Reset) {
            // A reset's completion acts only while the busy flags are still set.
            if (busy) {
                effect.clearBusy = true;
                effect.pauseOneSecond = true;
            }
        } else if (operation == OperationKind::Read || operation == OperationKind::Write) {
            // A completion ends the identify step only after progress reached 100. Resetting
            // lastProgress to 0 lets the next transfer count up again from the start. With
            // lastProgress at 90, nothing happens.
            if (busy && lastProgress == 100) {
                effect.completeIdentify = true;
                effect.lastProgress = 0;
            }
        }
        break;
    case TransferKind::Failed:
        effect.clearBusy = true;
        effect.text = TransferFailureText(value);
        break;
    case TransferKind::RadioWarning:
        effect.clearBusy = true;
        effect.text = RadioWarningText(value);
        break;
    case TransferKind::Phase:
    case TransferKind::BackupRead:
        break;
    }
    return effect;
}
