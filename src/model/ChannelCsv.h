#pragma once
// Channel lists as comma-separated text (RFC 4180), the form a spreadsheet
// opens: a first line of column headings, then one row per channel in
// channel order. The columns are the channel fields of ChannelTable.h with
// their file texts; a file may carry the German headings, any subset of the
// columns in any order, a byte-order mark or none, and lines ending in CR LF
// or LF.
//
// An import goes into an open profile through the same writes as the
// channel form: every value through the rule script and the channel rules,
// a frequency found in the frequency table or added to it. It is all or
// nothing and one step to undo: a single refusal leaves the profile as it
// was, and every refusal is listed with its row and column.

#include "model/DataItem.h"

#include <QString>
#include <QStringList>

#include <vector>

class CProfileDocument;

// The channel list of a profile's channels in use, every column, lines
// ending in CR LF.
QString ChannelListText(const CDataItem &root);
// The same for some of the channels (positions from 0, in the order given):
// what Copy puts on the clipboard.
QString ChannelListText(const CDataItem &root, const std::vector<int> &positions);

// One reason an import did not go in. Rows and columns count from 1 as a
// spreadsheet shows them (row 1 holds the headings); column 0 when the
// reason is the whole row, row 0 when it is the whole file.
struct ChannelListRefusal
{
    int row = 0;
    int column = 0;
    QString heading; // the column's heading as the file gives it
    QString message;
};
// "Row 3, column 2 (Receive Frequency (MHz)): ..." in the current language.
QString RefusalText(const ChannelListRefusal &refusal);

// The records of comma-separated text: fields unquoted, "" inside quotes
// for a quote; quoted fields may hold commas and line breaks. A leading
// byte-order mark is dropped, wholly empty lines are skipped. Nothing but
// the refusal when the text is malformed.
struct CsvRecord
{
    int row = 0; // from 1, counting the lines the records start on
    QStringList fields;
};
std::vector<CsvRecord> ParseCsv(QString text, std::vector<ChannelListRefusal> &refusals);

// The channels of the list written over the profile's first channels, row
// by row (a row beyond the channels in use adds a channel, a row beyond
// the model's channels is refused); channels beyond the rows stay as they
// are. Empty when everything went in (as the step "Import Channels"); the
// refusals otherwise, with nothing stored. Nothing is shown or asked: a
// question of the rule script counts as a refusal.
std::vector<ChannelListRefusal> ImportChannelList(CProfileDocument &document, const QString &text);
// The same, adding the list's channels after the channels in use (what
// Paste does).
std::vector<ChannelListRefusal> AppendChannelList(CProfileDocument &document, const QString &text);

// A file's bytes as text: UTF-8 with or without byte-order mark. False for
// bytes that are not UTF-8.
bool ChannelListFromBytes(const QByteArray &bytes, QString &text);

// The largest channel list file read: far more than a radio's channels take.
inline constexpr qint64 kMaxChannelListBytes = 1024 * 1024;
// A channel list file's text, read as a file from outside is: a regular file
// only (not through a symbolic link), at most kMaxChannelListBytes, UTF-8.
// False with the reason in the current language.
bool ReadChannelListFile(const QString &path, QString &text, QString &error);
