#pragma once
#include "settings/UserPrompt.h"

#include <QStringList>

// The desktop program's prompt: message boxes captioned with the application
// name, and the password prompt as a modal dialog.
// The last messages shown are kept for the diagnostic log.
class CGuiPrompt : public CUserPrompt
{
public:
    static constexpr int kRecentKept = 20;

    int Show(const QString &text, unsigned style) override;
    std::optional<QString> AskPassword() override;

    // The last messages and questions shown, oldest first, each with the
    // time it was shown.
    static QStringList RecentMessages();
    // The text of the last message or question shown; empty before the first.
    static QString LastMessage();
};
