#pragma once
#include "settings/UserPrompt.h"

// The desktop program's prompt: message boxes captioned with the application
// name, and the password prompt as a modal dialog.
class CGuiPrompt : public CUserPrompt
{
public:
    int Show(const QString &text, unsigned style) override;
    std::optional<QString> AskPassword() override;
};
