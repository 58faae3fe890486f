#pragma once
// How the frequency table's values are shown and typed: frequencies in MHz
// with six decimals and the user interface's decimal separator, and the
// bandwidth, power level and compander classes by their list texts. The
// frequency form, the channel form and the reports show them alike.

#include <QString>
#include <QtGlobal>

#include <optional>

// "151.500000" (with the decimal separator in place of ".") for 151500000 Hz.
QString MegahertzText(quint32 hertz);
// The hertz of a typed MHz text, which may use "." or the user interface's
// separator: the value times 1 000 000, rounded to the nearest hertz. Nothing
// for an empty text, one that is not a number, or one past 4294.967295.
std::optional<quint32> HertzFromMegahertzText(QString text);

// 0 "12.5 KHz only", 1 "25 KHz only", 2 and 3 "User selectable with 12.5 /
// 25 KHz as default"; any other value "N/A".
QString BandwidthText(int value);
// 0 "Low power only", 1 "High power only", 2 and 3 "User selectable with
// low / high power as default"; any other value "N/A".
QString PowerLevelText(int value);
// 2 "ON", 3 "OFF"; any other value "N/A".
QString CompanderText(int value);
// The frequency table's cells, where each class column has a fifth of the
// table's width: the selectable classes in a shorter wording that still tells
// them apart ("12.5 KHz, selectable", "High power, selectable"); the others
// as above. The full texts show in the cell's tooltip.
QString BandwidthCellText(int value);
QString PowerLevelCellText(int value);

// The stored compander modes.
constexpr int kCompanderOn = 2;
constexpr int kCompanderOff = 3;
// The bandwidth classes named by the compander rule.
constexpr int kBandwidth25Only = 1;
constexpr int kBandwidthSelectable25 = 3;
