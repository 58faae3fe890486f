#pragma once
// How the core tells the user something and asks: one interface for every
// message, question and the radio's password prompt. The desktop program
// answers with message boxes and the password dialog, the command-line tool
// on standard error and from its options, the tests with a recorder.
//
// Whatever shows something is handed a prompt: a profile's data model and
// document, the transfer runner and the transfer checks take one. The
// program's own prompt (AppPrompt) serves what runs before any of those
// exist: start-up, the configuration, the installation.

#include "settings/MessageIds.h"

#include <QString>
#include <optional>

// Message-box styles and answers, numbered as the rule script and the data
// items exchange them (a Yes answer repeats a call with confirmation input 6).
enum MessageStyle : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button (No) is the default, for questions where Yes puts
    // something at risk.
    MB_DEFBUTTON2 = 0x100,
    MB_TYPEMASK = 0x0F,
    MB_ICONMASK = 0xF0,
};
enum MessageAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class CUserPrompt
{
public:
    virtual ~CUserPrompt() = default;

    // Shows a text with a message-box style; the caption is the application
    // name. A message answers IDOK (or IDCANCEL for OK/Cancel); a question
    // (MB_YESNO, MB_YESNOCANCEL) answers IDYES, IDNO or IDCANCEL, and a box
    // closed some other way counts as No, or Cancel where Cancel is offered.
    virtual int Show(const QString &text, unsigned style) = 0;

    // The password prompt ("Please enter the password:", a masked entry of at
    // most four digits, OK and Cancel): the entry on OK, nothing on Cancel.
    // The password gate shows the prompt again after a wrong entry, so an
    // implementation that has only one answer to give must answer nothing the
    // second time.
    virtual std::optional<QString> AskPassword() = 0;

    void Tell(const QString &text, unsigned style = MB_OK) { Show(text, style); }
    // The text of a string-table id in the current language.
    void Tell(int messageId, unsigned style = MB_OK);
    int Ask(const QString &text, unsigned style) { return Show(text, style); }
    int Ask(int messageId, unsigned style);
};

// Messages to standard error, prefixed with the application name; every
// question is answered No (Cancel where offered) and no password is given.
class CStderrPrompt : public CUserPrompt
{
public:
    int Show(const QString &text, unsigned style) override;
    std::optional<QString> AskPassword() override { return std::nullopt; }
};

// The program's prompt: installed by the program at start (not owned);
// nullptr puts back the standard-error prompt.
CUserPrompt &AppPrompt();
void SetAppPrompt(CUserPrompt *prompt);
// A prompt that passes everything to whichever prompt AppPrompt() answers at
// the time, for an object made before the program installs its own.
CUserPrompt &CurrentAppPrompt();
