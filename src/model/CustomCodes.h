#pragma once
// The customised signalling codes as the dealer types them: six CTCSS tones
// (codes 124-129) kept in tenths of a hertz and typed in hertz with one
// decimal, and six DPL codes (codes 214-219) kept as numbers and typed as
// three octal digits. Each is an attribute of `setting`, PLcode<code>.
//
// Only the text conversions live here; whether a value is acceptable is the
// rule script's to say when it is written.

#include "codeplug/CodeNumbers.h"

#include <QString>

#include <optional>

namespace CustomCodes {

inline constexpr int kFirstTone = CodeNumbers::kFirstCustomPL;
inline constexpr int kLastTone = CodeNumbers::kLastCustomPL;
inline constexpr int kFirstDpl = CodeNumbers::kFirstCustomDPL;
inline constexpr int kLastDpl = CodeNumbers::kLastCustomDPL;

// The longest text an entry field takes: "255.0" and "777".
inline constexpr int kToneTextLength = 5;
inline constexpr int kDplTextLength = 3;

// The attribute of `setting` that values a customised code: "PLcode124".
QString AttributeName(int code);

// Separators: the text of the user interface's decimal separator; only its
// last character counts when reading, as in the entry filter.

// 1318 -> "131.8" (or "131,8"): the hertz with one decimal.
QString ToneText(qint64 tenths, const QString &separator);
// The typed hertz as tenths, truncated toward zero ("131.85" -> 1318,
// "67" -> 670, ",5" -> 5); nothing for a text that is not a number of digits
// with at most one separator (empty, the separator alone, a letter, a sign).
std::optional<qint64> ToneFromText(const QString &text, const QString &separator);
// A typed tone keeps one digit after the separator: "13.85" -> "13.8".
QString CutToOneDecimal(const QString &text, const QString &separator);

// 19 -> "023": three octal digits (more for a value past 0777).
QString DplText(qint64 value);
// "023" -> 19; nothing for an empty text or one with a character that is not
// an octal digit.
std::optional<qint64> DplFromText(const QString &text);

} // namespace CustomCodes
