#pragma once
// The command-line tool's prompt: messages go to standard error, the password
// comes from --password (offered once), and a question is answered Yes only
// with --yes (otherwise No, or Cancel where Cancel is offered). Nothing is
// ever read from the terminal: the tool runs in scripts.

#include "cli/Terminal.h"
#include "settings/UserPrompt.h"

#include <cstdio>

class CCliPrompt : public CUserPrompt
{
public:
    CCliPrompt() = default;
    CCliPrompt(std::optional<QString> password, bool yes)
        : m_password(std::move(password))
        , m_yes(yes)
    {
    }

    int Show(const QString &text, unsigned style) override
    {
        switch (style & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: {
            const int answer = m_yes ? IDYES : ((style & MB_TYPEMASK) == MB_YESNOCANCEL ? IDCANCEL : IDNO);
            std::fprintf(stderr, "%s [%s]\n", qPrintable(Cli::PrintableMessage(text)), answer == IDYES ? "yes" : "no");
            return answer;
        }
        default:
            std::fprintf(stderr, "%s\n", qPrintable(Cli::PrintableMessage(text)));
            return IDOK;
        }
    }

    std::optional<QString> AskPassword() override
    {
        // The option is one answer: a wrong password is not offered again.
        std::optional<QString> password = std::move(m_password);
        m_password.reset();
        if (!password)
            std::fprintf(stderr, "The radio has a password: give it with --password.\n");
        return password;
    }

private:
    std::optional<QString> m_password;
    bool m_yes = false;
};
