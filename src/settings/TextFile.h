#pragma once
// The one reader of installation and profile text files. It recognises the
// 16-bit form (FF FE, then UTF-16LE units) and the 8-bit form, each plain or
// scrambled. A text is plain when it begins with "Option Explicit" or "<?xml"
// (any letter case); otherwise every 16-bit unit except 0x009B, or every byte,
// was XORed with 0x9B and is XORed back.

#include <QString>

// The most bytes a text file may hold. A profile is about 15 KB and every
// installation document is smaller than that; a longer file (the wrong file,
// /dev/zero) is refused rather than read without end.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

// Reads the file once from its start to its end, never going back, so a pipe,
// standard input or a process substitution serves as well as a file. False
// when the file cannot be opened. A read error after a successful open, or
// more than kMaxTextFileBytes, raises error 131.
bool LoadTextFile(const QString &path, QString &text);

// The same reading over bytes already in memory, or over any open device
// (read to its end, within the same bound).
QString DecodeText(const QByteArray &bytes);
class QIODevice;
void ReadText(QIODevice &device, const QString &name, QString &text);

// The scrambled 16-bit form in which profiles are written: FF FE, then every
// UTF-16LE unit except 0x009B XORed with 0x009B.
QByteArray ScrambleText(const QString &text);
