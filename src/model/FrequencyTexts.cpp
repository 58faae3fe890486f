/*
 * Turns frequency-table values into the texts the forms show, and typed text back into hertz.
 * Every decimal point that is written or read is swapped for the separator that CAppContext
 * reports; this includes the "12.5" inside string-table entries. Bandwidth, power and compander
 * codes map to string-table entries. The cell variants shorten only the selectable codes 2 and 3
 * and fall back to the full texts for every other code.
 */
#include "model/FrequencyTexts.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// The context of the table cells' texts in the translation.
struct FrequencyCells
{
    // Gives the struct a static tr(), so the short cell wordings are translated under the
    // FrequencyCells context.
    Q_DECLARE_TR_FUNCTIONS(FrequencyCells)
};

QString Separator()
{
    return CAppContext::Instance().DecimalSeparator();
}

// "12.5" with the user interface's separator.
QString Localised(int id)
{
    return LoadString(id).replace(QLatin1Char('.'), Separator());
}

QString Filled(int format, int value)
{
    // Fills the format entry's placeholder with the localised number, e.g. the "only" wording with
    // "12,5" when the separator is ",".
    return FormatText(LoadString(format), {Localised(value)});
}

} // namespace

QString MegahertzText(quint32 hertz)
{
    // A double holds any quint32 exactly: 151500000 gives 151.5, printed as "151.500000" before
    // the separator swap.
    return QString::asprintf("%.6f", double(hertz) * 1e-6).replace(QLatin1Char('.'), Separator());
}

std::optional<quint32> HertzFromMegahertzText(QString text)
{
    text.replace(Separator(), QStringLiteral("."));
    bool ok = false;
    const double megahertz = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(megahertz) || megahertz < 0)
        return std::nullopt;
    // Rounds to the nearest hertz: "151.5000004" becomes 151500000.4, which rounds to 151500000.
    const double hertz = std::round(megahertz * 1e6);
    // 4294967295 is the largest quint32; anything above it would overflow the cast.
    if (hertz > 4294967295.0)
        return std::nullopt;
    return quint32(hertz);
}

QString BandwidthText(int value)
{
    switch (value) {
    case 0: return Filled(Msg::ItemBandwidth12k5Only, Msg::ItemBandwidth12k5);
    case 1: return Filled(Msg::ItemBandwidth25Only, Msg::ItemBandwidth25);
    case 2: return Filled(Msg::ItemBandwidthSelectable12k5, Msg::ItemBandwidth12k5);
    case 3: return Filled(Msg::ItemBandwidthSelectable25, Msg::ItemBandwidth25);
    default: return LoadString(Msg::ItemNotAvailable);
    }
}

QString PowerLevelText(int value)
{
    switch (value) {
    case 0: return LoadString(Msg::ItemLowPowerOnly);
    case 1: return LoadString(Msg::ItemHighPowerOnly);
    case 2: return LoadString(Msg::ItemPowerSelectableLow);
    case 3: return LoadString(Msg::ItemPowerSelectableHigh);
    default: return LoadString(Msg::ItemNotAvailable);
    }
}

QString BandwidthCellText(int value)
{
    switch (value) {
    case 2: return FrequencyCells::tr("%1 KHz, selectable").arg(Localised(Msg::ItemBandwidth12k5));
    case 3: return FrequencyCells::tr("%1 KHz, selectable").arg(Localised(Msg::ItemBandwidth25));
    default: return BandwidthText(value);
    }
}

QString PowerLevelCellText(int value)
{
    switch (value) {
    case 2: return FrequencyCells::tr("Low power, selectable");
    case 3: return FrequencyCells::tr("High power, selectable");
    default: return PowerLevelText(value);
    }
}

QString CompanderText(int value)
{
    switch (value) {
    case kCompanderOn: return LoadString(Msg::ItemOn);
    case kCompanderOff: return LoadString(Msg::ItemOff);
    default: return LoadString(Msg::ItemNotAvailable);
    }
}
