/*
 * Handles profile files on disk: writes scrambled text atomically, builds the text a save writes
 * after applying the save rules to the live profile, and decides whether a file may be opened. The
 * compatibility check loads the file into a throwaway model, so nothing it finds touches an open
 * document. Its refusals go to the caller's prompt in a fixed order: the load, then the limits,
 * then the region, then the codeplug version.
 */
#include "model/ProfileFile.h"
#include "model/ProfileQueries.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/UserPrompt.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "settings/UserFiles.h"

bool WriteProfileFile(const QString &path, const QString &text, QString *error, FileAccess access)
{
    // The text is scrambled before it reaches the atomic writer; the error text and the access
    // mode pass through unchanged.
    return WriteFileAtomically(path, ScrambleText(text), error, access);
}

QString ApplySaveRulesAndTakeText(CRadioDataModel &model)
{
    CDataItem &root = model.RootItem();
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    // Both rules run on the live root before TakeOffDoc, so the returned text carries their
    // changes and the open profile keeps them.
    if (limit.GetAttributeValue(QStringLiteral("disable_repeater_feature")).toBool())
        root.CopyReceiveToTransmit();
    root.ResetSubRegion();
    model.TakeOffDoc();
    return model.OperationText();
}

namespace {

// The leading decimal digits as a number, 0 when there are none.
int LeadingInteger(const QString &text)
{
    // Stops at the first character that is not a digit: "7A" gives 7, and "AB" leaves an empty
    // left part whose toInt is 0.
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.left(end).toInt();
}

} // namespace

bool CheckProfileCompatibility(const QString &path, CUserPrompt &prompt, QString *trace)
{
    QString text;
    try {
        if (!LoadTextFile(path, text))
            return false;
        CRadioDataModel model(&prompt);
        if (!model.LoadProfile(text, false, CRadioDataModel::LoadFor::Checking))
            return false;
        if (const QString problem = ProfileLimitProblem(model.RootItem()); !problem.isEmpty()) {
            prompt.Tell(problem, MB_OK | MB_ICONWARNING);
            return false;
        }

        CDataItem factory;
        model.RootItem().GetChildByName(QStringLiteral("factory_setting"), factory);
        const QString modelCode = factory.GetAttributeValue(QStringLiteral("model")).toString();
        const QString phase = factory.GetAttributeValue(QStringLiteral("codeplug_phase")).toString();
        const int version = factory.GetAttributeValue(QStringLiteral("codeplug_version")).toInt();

        CAppContext &app = CAppContext::Instance();
        // The region is the model code's last two characters. When it is not supported, their
        // leading number picks a product name to suggest; without a match, only the plain message
        // is shown.
        const QString regionCode = modelCode.right(2);
        if (!app.Settings().IsSupportedRegionCode(regionCode)) {
            // "The CPS does not support this profile's region." [+ " " + "Please use the "%s"."]
            const auto product = app.RegionCodes().constFind(LeadingInteger(regionCode));
            if (product == app.RegionCodes().constEnd())
                prompt.Tell(Msg::ProfileRegionNotSupported);
            else
                prompt.Tell(LoadString(Msg::ProfileRegionNotSupported) + QLatin1Char(' ')
                            + FormatText(LoadString(Msg::PleaseUse), {*product}));
            return false;
        }
        // A phase starting with 'D' skips the version check. Otherwise the installation's codeplug
        // version must be at least the profile's, so 7 against a profile's 8 is refused.
        if (phase.startsWith(QLatin1Char('D')) || app.Settings().GetCPVersion() >= version)
            return true;
        prompt.Tell(Msg::ProfileCodeplugNewer);
        return false;
    } catch (const CTarnCPSException &e) {
        if (trace)
            *trace = e.Trace();
        prompt.Tell(e.MessageId());
        return false;
    }
}
