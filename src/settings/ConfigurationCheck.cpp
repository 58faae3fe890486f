/*
 * Runs the start-up steps in order: make sure the user store exists, fill a missing current
 * language, then a missing help-pane flag, and only then copy the dealer's factory texts, since
 * that copy uses the language just set.
 */
#include "settings/ConfigurationCheck.h"
#include "settings/ConfigStore.h"
#include "settings/DealerInfo.h"
#include "settings/UserPrompt.h"

bool CheckConfiguration()
{
    // The user keys: the store's folder and file stand for Software\Velmora,
    // the product key and its Language sub-key.
    if (!ConfigStore::EnsureUserStore()) {
        AppPrompt().Tell(Msg::FatalRegistryError);
        return false;
    }

    if (GetCurrentLanguage().isEmpty()) {
        const QString language = GetDefaultLanguage();
        if (language.isEmpty()) {
            AppPrompt().Tell(Msg::FatalRegistryError);
            return false;
        }
        // A failed write ends the check without a message.
        if (!SetCurrentLanguage(language))
            return false;
    }

    if (GetShowContextHelp() == -1) {
        const int machine = GetMachineShowContextHelp();
        if (machine == -1) {
            AppPrompt().Tell(Msg::FatalRegistryError);
            return false;
        }
        // A machine value of 1 is copied as 1, and any other value as 0.
        if (!SetShowContextHelp(machine == 1 ? 1 : 0))
            return false;
    }

    CopyDealerInfoDefaults();
    return true;
}
