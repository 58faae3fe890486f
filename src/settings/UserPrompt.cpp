/*
 * Turns string-table ids into text and routes every message to the program's current prompt.
 * g_appPrompt starts at the standard-error prompt, and SetAppPrompt(nullptr) restores it.
 * CurrentAppPrompt returns one static forwarder that reads AppPrompt on each call, so an object
 * made before start-up reaches the prompt installed later.
 */
#include "settings/UserPrompt.h"
#include "settings/StringTable.h"

#include <atomic>
#include <cstdio>

namespace {

CStderrPrompt g_stderrPrompt;
std::atomic<CUserPrompt *> g_appPrompt{&g_stderrPrompt};

} // namespace

void CUserPrompt::Tell(int messageId, unsigned style)
{
    Show(LoadString(messageId), style);
}

int CUserPrompt::Ask(int messageId, unsigned style)
{
    return Show(LoadString(messageId), style);
}

int CStderrPrompt::Show(const QString &text, unsigned style)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kAppName), qPrintable(text));
    // Only the type bits count. MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 0x04 and
    // answers IDNO.
    switch (style & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

CUserPrompt &AppPrompt()
{
    return *g_appPrompt.load();
}

CUserPrompt &CurrentAppPrompt()
{
    class CForwarding : public CUserPrompt
    {
    public:
        int Show(const QString &text, unsigned style) override { return AppPrompt().Show(text, style); }
        std::optional<QString> AskPassword() override { return AppPrompt().AskPassword(); }
    };
    static CForwarding forwarding;
    return forwarding;
}

void SetAppPrompt(CUserPrompt *prompt)
{
    g_appPrompt.store(prompt ? prompt : &g_stderrPrompt);
}
