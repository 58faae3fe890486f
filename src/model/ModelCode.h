#pragma once
// The model code of a profile (factory_setting's `model`) and of a radio:
// three characters and five digits, "ZVD41620":
//   character 1  the family, Z;
//   character 2  the band: V for a VHF radio, U for a UHF one; a radio only
//                takes a profile of its own band;
//   character 3  D for a display radio, R for a rotary one;
//   digit 1      the band again (4 VHF, 5 UHF);
//   digits 2-3   the tier: how many channels the radio holds;
//   digits 4-5   the region (70 and 73: the repeater models).
//
// Earlier versions of this program wrote the family as "ZR" whatever the
// band, so such a profile named no band and no radio could take it. A
// profile is brought to the band letter its own frequency band names when it
// is loaded.

#include <QString>

namespace ModelCode {

inline constexpr QChar kVhfBand = QLatin1Char('V');
inline constexpr QChar kUhfBand = QLatin1Char('U');
// Where the band letter stands in the code.
inline constexpr int kBandPosition = 1;

// The band letter of a frequency band (`start_freq` to `end_freq` of the
// profile's limit, in hertz): V for one within 136-174 MHz, U for one within
// 400-520 MHz; nothing for any other.
QChar BandLetterFor(quint32 startHz, quint32 endHz);

// The code as this program writes it: an eight-character code whose band
// character is the "R" of the earlier family prefix gets the band letter of
// the band; any other code comes back as it is.
QString WithBandLetter(const QString &model, quint32 startHz, quint32 endHz);

} // namespace ModelCode
