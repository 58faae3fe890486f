#pragma once
// Text from outside the program on a terminal. File names, socket names and
// bytes from a radio may hold control characters: a line break forges a line
// of a listing, an escape sequence commands the terminal, a character that
// reverses the text's direction hides what follows. Such characters are
// printed as escapes ("\n", "\t", "\x1b", "\u202e") instead.

#include <QString>

namespace Cli {

// A field of a listing or a name inside a message: every control character
// escaped, line breaks, tabs and the backslash included, so that one field
// stays one field and the escapes cannot be mistaken for text.
QString Escaped(const QString &text);

// A message of the program's own, which may carry such a field: its line
// breaks and tabs stay, every other control character is escaped.
QString PrintableMessage(const QString &text);

} // namespace Cli
