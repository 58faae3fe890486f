#pragma once
// The two reports of a profile: the customer handout and the detailed report.
// A copy of the profile without its default namespace is transformed with a
// template of the installation's Report folder; the HTML text is then
// finished by plain replacement (dealer texts, code texts, the decimal
// separator, the template's English words in the user's language) and
// written as UTF-8 with a byte-order mark and a closing zero byte.
//
// The desktop program shows what it writes; the command-line tool writes the
// same text where it is told (ReportFiles.h says where and how). Templates belong to the installation, so the
// transformation runs with every file write, directory creation and network
// or file read refused.

#include "model/DataItem.h"
#include "settings/DealerInfo.h"
#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class CUserPrompt;

enum class ReportKind { Handout, Detailed };

// ---- file names

// The code page that stands for "UTF-8" in the naming rule. Qt writes every
// file name in UTF-8, so on this platform every name can be written.
inline constexpr int kUtf8CodePage = 65001;
// The code page the file names of this platform are written in.
int SystemCodePage();
// Whether the report files take their names from the language: English
// always; the Western European languages with code page 1252, Polish with
// 1250, Russian with 1251; any language with UTF-8; nothing without a
// language.
bool UsesLocalizedReportNames(const QString &language, int codePage);
// "Detailed Report.htm" / "Customer Handout.htm", or the current language's
// texts of those names with \ / : * ? " < > | made blanks.
QString ReportFileName(ReportKind kind, bool localized);

// ---- the pieces of a report

// "&", "<", ">" and the double quote as entities, "&" first.
QString EscapeReportText(const QString &text);
// A dealer text as the handout shows it: escaped, CR LF as "<BR>", and a
// closing "<BR>" unless it already ends with one.
QString PrepareDealerText(const QString &text);
// The table of the three prepared dealer texts (left, middle, right) that
// takes the place of the handout's placeholder paragraph, across the page.
QString DealerTable(const QString &left, const QString &middle, const QString &right);
// The profile element's text without the default-namespace declaration,
// parsed into a document of its own (raises 134 when that fails).
XmlDocPtr MakeReportCopy(const CDataItem &root);
// rx_code and tx_code of every channel of the copy, when above 0, become
// the texts GetCodeText gives them. A code that is not a number raises 315.
void FillChannelCodeTexts(xmlDoc *copy, const CDataItem &root);
// The detailed report's copy made to read as the forms do: the channels
// past those the navigation tree lists are taken out, and every form's
// values are added as the form shows them (FormTexts.h): one element
// <shown form="..." row="..."> per form below the profile element (row for
// a frequency or a channel, from 1), each value an attribute named as the
// profile's, the scan list's members as <member> children; a channel also
// carries oneColumn and disabled as "1" where they hold, and in talkaround
// its form's note as "talkaround". A value the form leaves out is absent.
void AddFormTexts(xmlDoc *copy, const CDataItem &root);
// Detailed.xsl's text made ready for the user: the decimal separator for
// "$#SPLITTER" and in "#." patterns, the range variables on the common limits.
QString PrepareDetailedTemplate(QString text);
// The "$#" words of the handout and of the detailed report, in the order
// that keeps a longer word from being cut by a shorter one.
void LocalizeSpecTokens(QString &html);
void LocalizeOverviewTokens(QString &html);

// Transforms the copy with the template text. The transformation may not
// write a file, create a folder, or read a file or anything from the network;
// a template that tries fails. Errors of the template (it does not parse, it
// does not compile, it fails while running) raise 315 with the library's
// messages in the trace.
QString TransformReport(const QString &templateText, xmlDoc *copy);

// ---- whole reports

// InstallPath/Report
QString ReportFolder();
// The report's HTML text. Nothing when the template cannot be read (message
// 315 shown) or an error stopped the report (its message shown: 134, 315 or
// the error's own). The handout shows `dealer`; the profile is not changed.
std::optional<QString> MakeReportText(ReportKind kind, const CDataItem &root, const DealerTexts &dealer,
                                      CUserPrompt &prompt);
// The bytes of a report file: EF BB BF, the text in UTF-8, one zero byte.
QByteArray ReportFileBytes(const QString &html);
// The text of a report file: its UTF-8 after the byte-order mark, up to the
// closing zero byte.
QString ReportTextFromFile(const QByteArray &bytes);
