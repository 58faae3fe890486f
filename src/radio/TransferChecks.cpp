/*
 * Decides, once the radio has identified itself, whether a read or write may go on, and fits a
 * write image to that radio. Each composite step runs its checks in a fixed order and returns the
 * first stop it meets, so a later check only sees input that passed the earlier ones.
 * CompleteIdentifyForWrite builds the image from the profile with GetVirtualCPData and then hands
 * that same image to ConvertTier, the password gate, the codeplug warning and StampRadioIdentity
 * in turn. After a read, DecideAfterRead tries converting the image to profile text before it
 * offers a new profile. The two profile builders turn data-model exceptions into a shown message
 * and a false or empty result.
 */
#include "radio/TransferChecks.h"
#include "codeplug/CodeNumbers.h"
#include "codeplug/DataAdaptor.h"
#include "model/DataItem.h"
#include "model/ProfileImage.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "model/ProfileQueries.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"

#include <algorithm>

namespace {

// Channel slots the tier conversion may clear: the whole table.
constexpr int kLastChannelSlot = VirtualCP::kChannelCount - 1;

// Two digit bytes as one decimal number.
int DigitNumber(quint8 first, quint8 second)
{
    // Each byte is written in decimal and the two texts are joined, so 1 and 6 give "16", which
    // reads as 16; a byte above 9 just adds more digits, so 12 and 3 give 123.
    return (QByteArray::number(first) + QByteArray::number(second)).toInt();
}

int RadioTier(const CRadioIdentity &radio)
{
    // toInt gives 0 for a tier text that is not a number, so such a radio counts as the lowest
    // tier.
    return radio.TierText().toInt();
}

int ProfileTier(const VirtualCP &image)
{
    // Uses model digits 1 and 2 of the image, in that order.
    return DigitNumber(image.ModelDigit(1), image.ModelDigit(2));
}

bool IsDisplayImage(const VirtualCP &image)
{
    // Any third character other than 'R', a zero byte included, makes the image a display one.
    return image.ModelCharacter(2) != 'R';
}

// A profile attribute read as an unsigned number (leading digits).
quint32 Number(const CDataItem &element, const QString &attribute)
{
    // Trimmed before the digit scan, so leading blanks do not hide the number.
    const QString text = element.GetAttributeValue(attribute).toString().trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    // Only the leading run of digits counts: "122 codes" gives 122, while an empty text or one
    // starting with a non-digit gives 0. The cast keeps the low 32 bits.
    return static_cast<quint32>(text.left(digits).toULongLong());
}

CDataItem Child(const CDataItem &root, const char *name)
{
    CDataItem child;
    // The result of GetChildByName is not looked at; the caller gets `child` in whatever state
    // that call left it.
    root.GetChildByName(QLatin1String(name), child);
    return child;
}

CTransferVerdict StopWith(int messageId)
{
    return CTransferVerdict::Stop(LoadString(messageId));
}

} // namespace

CTransferVerdict CheckRadioRegion(const CRadioIdentity &radio, TransferOperation operation)
{
    CAppContext &app = CAppContext::Instance();
    // The region text goes both to the support check and, as a number, to the region-code map
    // below.
    const QString region = QString::fromLatin1(radio.RegionText());
    if (app.Settings().IsSupportedRegionCode(region))
        return CTransferVerdict::Go();
    // A write is refused without the product hint that a read gets.
    if (operation == TransferOperation::Write)
        return StopWith(Msg::RadioRegionForWrite);
    QString text = LoadString(Msg::RadioRegionForRead);
    // The map is keyed by the region as an integer, so a region text of "05" looks up key 5.
    const auto product = app.RegionCodes().constFind(region.toInt());
    if (product != app.RegionCodes().constEnd())
        text += QLatin1Char(' ') + FormatText(LoadString(Msg::PleaseUse), {*product});
    return CTransferVerdict::Stop(text);
}

CTransferVerdict CheckRadioCodeplugVersion(const CRadioIdentity &radio)
{
    if (IsCodeplugVersionSupported(QChar::fromLatin1(char(radio.codeplugPhase)), radio.codeplugVersion))
        return CTransferVerdict::Go();
    return StopWith(Msg::RadioCodeplugNewer);
}

CTransferVerdict CheckRadioCommon(const CRadioIdentity &radio, TransferOperation operation)
{
    // Region comes first, so a radio from an unsupported region reports that problem and not its
    // codeplug version.
    const CTransferVerdict region = CheckRadioRegion(radio, operation);
    if (!region.proceed)
        return region;
    return CheckRadioCodeplugVersion(radio);
}

CTransferVerdict CheckProfileForRadio(const CDataItem &root, const CRadioIdentity &radio)
{
    const CDataItem factory = Child(root, "factory_setting");
    const QString model = factory.GetAttributeValue(QStringLiteral("model")).toString();

    // Compares the model's seventh and eighth characters (indices 6 and 7) with the radio's region
    // text. A model shorter than seven characters yields a shorter or empty text, which matches
    // only an equally short region.
    if (model.mid(6, 2) != QString::fromLatin1(radio.RegionText()))
        return StopWith(Msg::ModelRegionDiffers);

    const CTransferVerdict version = CheckRadioCodeplugVersion(radio);
    if (!version.proceed)
        return version;

    // The cast keeps the low 16 bits, so a stored 65537 compares as 1.
    const quint16 clone = static_cast<quint16>(Number(factory, QStringLiteral("serial_clone_compatibility")));
    if (clone != radio.serialCloneCompatibility)
        return StopWith(Msg::CloneIncompatible);

    // Both as one-character texts; a zero byte is an empty text.
    const quint8 band = radio.modelCharacters[1];
    // With a zero band byte the text is empty, which matches only a model with fewer than two
    // characters.
    const QString radioBand = band ? QString(QChar::fromLatin1(char(band))) : QString();
    if (model.mid(1, 1) != radioBand)
        return StopWith(Msg::FrequencyNotSupported);

    const quint32 maxCodes = Number(Child(root, "limit"), QStringLiteral("maxCodes"));
    // For a profile with maxCodes 213 and a radio whose maxCode is 122, the first pass checks the
    // channel codes against 122. The second pass is skipped because 213 is not above 213.
    for (const quint32 highest : {CodeNumbers::kOffersCustomisedPLAbove, CodeNumbers::kOffersCustomisedDPLAbove}) {
        if (maxCodes > highest && radio.maxCode == highest && !AreCodesWithin(root, highest))
            return StopWith(Msg::CodesBeyondRadio);
    }
    return CTransferVerdict::Go();
}

bool ConvertTier(VirtualCP &image, const CRadioIdentity &radio, CUserPrompt &prompt)
{
    using Channel = VirtualCP::Channel;
    // Runs before any question is asked, so an image whose conversion is later declined still has
    // these code changes. With a radio maxCode of 122, a code of 150 becomes 1.
    for (int slot = 0; slot < VirtualCP::kChannelCount; ++slot) {
        for (const VirtualCP::ChannelByte code : {Channel::kRxCode, Channel::kTxCode}) {
            if (image.Get(slot, code) > radio.maxCode)
                image.Set(slot, code, 1);
        }
    }

    const int radioTier = RadioTier(radio);
    const int profileTier = ProfileTier(image);
    // Stops the display step from asking the same question a second time.
    bool convertAnswered = false;
    if (profileTier > radioTier) {
        if (prompt.Ask(LoadString(Msg::HighToLowTier), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        convertAnswered = true;
        // numberChannels is only ever lowered, never raised.
        if (image.Get(VirtualCP::kNumberChannels) > radioTier)
            image.Set(VirtualCP::kNumberChannels, static_cast<quint8>(radioTier));
        // With radio tier 4 and profile tier 16, slots 4 to 15 are cleared. The kLastChannelSlot
        // bound keeps the slot index inside the table when the profile tier is larger than the
        // slot count.
        for (int slot = radioTier; slot < profileTier && slot <= kLastChannelSlot; ++slot)
            image.ClearChannel(slot);
        // Out-of-range presets fall back to slots 0 and 1: with radio tier 4, a first preset of 6
        // becomes 0.
        if (image.PresetChannel(0) >= radioTier)
            image.SetPresetChannel(0, 0);
        if (image.PresetChannel(1) >= radioTier)
            image.SetPresetChannel(1, 1);
    }

    // Applies only when the image is a display one and the radio is not.
    if (IsDisplayImage(image) && !radio.IsDisplayRadio()) {
        if (!convertAnswered && prompt.Ask(LoadString(Msg::HighToLowTier), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // The buttons a rotary radio does not have.
        for (const int entry : {VirtualCP::kLowerLeftButEntry, VirtualCP::kUpperRightButEntry,
                                VirtualCP::kLowerRightButEntry})
            image.SetButtonEntry(entry, 0);
    }
    return true;
}

bool PassPasswordGate(const CRadioIdentity &radio, CRememberedPassword &remembered, CUserPrompt &prompt)
{
    const QString password = QString::fromLatin1(radio.PasswordText());
    // The condition is tested again after each entry. A right entry is stored, so
    // remembered.Text() then equals the password and the loop ends; a wrong one changes nothing,
    // so the prompt comes back. An empty radio password never enters the loop.
    while (!password.isEmpty() && password != remembered.Text()) {
        const std::optional<QString> entry = prompt.AskPassword();
        if (!entry)
            return false;
        if (*entry == password)
            remembered.Set(*entry);
        else
            prompt.Tell(Msg::WrongPassword, MB_OK | MB_ICONWARNING);
    }
    return true;
}

bool WarnLowerCodeplug(const CDataItem &root, const CRadioIdentity &radio, CUserPrompt &prompt)
{
    // Equal or newer radio versions return false and show nothing.
    if (radio.codeplugVersion >= Number(Child(root, "factory_setting"), QStringLiteral("codeplug_version")))
        return false;
    prompt.Tell(Msg::RadioCodeplugOlder, MB_OK | MB_ICONINFORMATION);
    return true;
}

void StampRadioIdentity(VirtualCP &image, const CRadioIdentity &radio)
{
    image.Set(VirtualCP::kFirmwarePhase, radio.firmwarePhase);
    image.SetCharacter(VirtualCP::kFirmwareVersion, radio.firmwareVersion);
    image.SetCharacter(VirtualCP::kFirmwareRevision, radio.firmwareRevision);
    for (int i = 0; i < VirtualCP::kModelCharacterCount; ++i)
        image.SetModelCharacter(i, radio.modelCharacters[size_t(i)]);
    for (int i = 0; i < VirtualCP::kModelDigitCount; ++i)
        image.SetModelDigit(i, radio.modelDigits[size_t(i)]);
    // Taking the minimum means the stamp never raises kMaxCodes: with a radio maxCode of 213 and
    // an image value of 122, the value stays 122.
    image.Set(VirtualCP::kMaxCodes, std::min<quint32>(radio.maxCode, image.Get(VirtualCP::kMaxCodes)));
}

CTransferVerdict CompleteIdentifyForRead(const CRadioIdentity &radio, CRememberedPassword &remembered,
                                         CUserPrompt &prompt)
{
    const CTransferVerdict common = CheckRadioCommon(radio, TransferOperation::Read);
    if (!common.proceed)
        return common;
    if (!PassPasswordGate(radio, remembered, prompt))
        return CTransferVerdict::Stop();
    return CTransferVerdict::Go();
}

CTransferVerdict CompleteIdentifyForWrite(const CRadioIdentity &radio, CRadioDataModel *profile, VirtualCP &image,
                                          CRememberedPassword &remembered, CUserPrompt &prompt)
{
    const CTransferVerdict common = CheckRadioCommon(radio, TransferOperation::Write);
    if (!common.proceed)
        return common;

    // The image is cleared only after the common checks pass. From here on, a stop leaves a
    // cleared or partly built image, never the caller's earlier one.
    image = VirtualCP();
    if (!profile || profile->RootItem().IsEmpty())
        return CTransferVerdict::Stop();

    try {
        const CDataItem &root = profile->RootItem();
        // A profile that goes beyond its own limits (a corrupt radio read
        // into it) is never written.
        if (const QString problem = ProfileLimitProblem(root); !problem.isEmpty())
            return CTransferVerdict::Stop(problem);
        const CTransferVerdict fits = CheckProfileForRadio(root, radio);
        if (!fits.proceed)
            return fits;
        // The image is built before the conversions because ConvertTier and the stamp both edit it
        // in place.
        GetVirtualCPData(*profile, image, radio);
        if (!ConvertTier(image, radio, prompt))
            return CTransferVerdict::Stop();
        if (!PassPasswordGate(radio, remembered, prompt))
            return CTransferVerdict::Stop();
        // The result is ignored: the warning never stops the write.
        WarnLowerCodeplug(root, radio, prompt);
        StampRadioIdentity(image, radio);
        return CTransferVerdict::Go();
    } catch (CTarnCPSException &e) {
        // Adds this function and line to the exception's trace before the trace is copied into the
        // verdict.
        e.AddCatchTrace("CompleteIdentifyForWrite", __LINE__);
        return CTransferVerdict::Stop(LoadString(e.MessageId()), e.Trace());
    }
}

AfterReadAction DecideAfterRead(const VirtualCP &image, bool documentOpen, CUserPrompt &prompt)
{
    if (documentOpen) {
        // Yes goes on to the conversion test below. No replaces the profile without that test.
        // Cancel, or any other answer, does nothing.
        switch (prompt.Ask(LoadString(Msg::NewOrOverwrite), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            break;
        case IDNO:
            return AfterReadAction::ReplaceProfile;
        default:
            return AfterReadAction::Nothing;
        }
    }
    try {
        QString text;
        // The converted text is thrown away; only whether the conversion succeeds decides the
        // action.
        if (!CDataAdaptor::VirtualCP2XML(image, text, prompt))
            return AfterReadAction::Nothing;
    } catch (const CTarnCPSException &e) {
        prompt.Tell(e.MessageId());
        return AfterReadAction::Nothing;
    }
    return AfterReadAction::NewProfile;
}

std::unique_ptr<CRadioDataModel> NewProfileFromImage(const VirtualCP &image, CUserPrompt &prompt, QString *trace)
{
    // The model is given the prompt. On failure the unique_ptr goes out of scope and destroys the
    // half-built model.
    auto model = std::make_unique<CRadioDataModel>(&prompt);
    if (!ReplaceProfileFromImage(*model, image, prompt, trace))
        return nullptr;
    return model;
}

bool ReplaceProfileFromImage(CRadioDataModel &model, const VirtualCP &image, CUserPrompt &prompt, QString *trace)
{
    try {
        // A false from SetVirtualCPData is passed straight on. The trace is filled only when an
        // exception is caught and `trace` is not null.
        return SetVirtualCPData(model, image);
    } catch (const CTarnCPSException &e) {
        if (trace)
            *trace = e.Trace();
        prompt.Tell(e.MessageId());
        return false;
    }
}
