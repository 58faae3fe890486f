#pragma once
// The dealer's three texts per user-interface language, kept at
// Language/<language>/DealerInfoLeft|DealerInfoMiddle|DealerInfoRight.
// The program stores each text as a one-string value whose line breaks are
// CR LF; factory texts at machine level may be lists of several strings.

#include <QString>
#include <QStringList>

// The longest text the program keeps, in stored characters: a line break
// counts as the two characters CR LF it is stored as.
inline constexpr int kDealerInfoMaxChars = 250;
// The longest stored value the Dealer Information dialog takes, in bytes of
// UTF-16: its text buffers hold 251 characters.
inline constexpr int kDealerInfoMaxStoredBytes = 502;

// The three texts, as the dialog shows and edits them.
struct DealerTexts
{
    QString left;   // DealerInfoLeft: dealer information
    QString middle; // DealerInfoMiddle: notes
    QString right;  // DealerInfoRight: contact information

    bool operator==(const DealerTexts &) const = default;
};

// What the Dealer Information dialog opens with: the texts, or the message
// that keeps it from opening.
struct DealerInfoForDialog
{
    // 0: open with `texts`. Otherwise the message to show instead:
    //   264 no application language
    //   373 the language's key does not exist at the user level
    //   375 a stored value is over 502 bytes (checked left, right, middle,
    //       before any read counts as failed)
    //   263 a value is missing
    int messageId = 0;
    DealerTexts texts;
};

// At start-up: for the user's current language, copies each factory text to
// the user level where the user has none; a factory text that is absent
// arrives as an empty text. Never fails the start.
void CopyDealerInfoDefaults();
// The same copy for the texts of another language (the command-line tool's
// report language); nothing for an empty name.
void CopyDealerInfoDefaults(const QString &language);

// With the application's current language; false unless all three values
// could be read from the user level.
bool ReadDealerInfo(QString &left, QString &right, QString &middle);

// Converts a stored multi-string value as the start-up copy does: every NUL
// between the strings becomes CR LF, the NUL in the last position ends the text.
QString MultiStringToText(const QStringList &strings);

// The three texts of the application's current language for the dialog.
// A stored value of exactly 251 characters (502 bytes) is let through and
// shown cut to the 250 the fields hold; a value of several strings written
// by another tool is shown with CR LF between its strings.
DealerInfoForDialog ReadDealerInfoForDialog();

// Writes the three texts for the application's current language in the
// program's form (one string each, line breaks as CR LF; an empty text is an
// empty value). 0 on success, otherwise the message to show: 264 without a
// language, 373 when the user store cannot be opened for writing, 374 when a
// value cannot be written (the values not yet written keep what they held).
int WriteDealerInfo(const DealerTexts &texts);

// A text in the program's stored form: every line break (LF, CR, CR LF, or a
// paragraph or line separator) becomes CR LF.
QString DealerTextToStore(const QString &text);
// The stored length of a text: its characters, with each line break counted
// as two. This is what kDealerInfoMaxChars limits.
qsizetype DealerTextLength(const QString &text);

// The size in bytes a stored value takes as UTF-16: one string has no
// terminator (the program's form); several strings each end in a NUL and the
// list in one more.
qsizetype DealerValueBytes(const QStringList &value);
