#pragma once
// The signalling code numbers that a channel's rx_code and tx_code hold, and
// the limits of limit/maxCodes that decide which groups a model has. Named
// here once: the codeplug conversion, the radio's memory map and transfer
// checks, the profile queries, the code texts and the simulator use them.
//
//   0         no code
//   1-38      CTCSS tones          122  a further CTCSS tone (69.30 Hz)
//   39-121    DPL codes            123  a further DPL code (DPL 645)
//   124-129   customised CTCSS tones (setting's PLcode124..PLcode129)
//   130-212   inverted DPL of codes 39-121 (the code minus 91)
//   213       inverted DPL of code 123
//   214-219   customised DPL codes (setting's PLcode214..PLcode219)
//
// Two different numbers once went by the name "last standard code": the
// standard table runs to 123, but the customised PL group exists when
// maxCodes is above 122, so a model whose maxCodes is 123 has both DPL 645
// and the customised tones. kLastStandardCode is the first, the two
// kOffersCustomised... limits are the second kind.

#include <QtGlobal>

namespace CodeNumbers {

inline constexpr int kNone = 0;
inline constexpr int kFirstTone = 1;
inline constexpr int kLastTone = 38;
inline constexpr int kFirstDpl = 39;
inline constexpr int kLastDpl = 121;
inline constexpr int kExtraTone = 122; // 69.30 Hz
inline constexpr int kExtraDpl = 123;  // DPL 645
inline constexpr int kLastStandardCode = 123;
inline constexpr int kFirstCustomPL = 124;
inline constexpr int kLastCustomPL = 129;
inline constexpr int kFirstInvertedDpl = 130;
inline constexpr int kLastInvertedDpl = 213; // inverts code 123
inline constexpr int kFirstCustomDPL = 214;
inline constexpr int kLastCustomDPL = 219;
inline constexpr int kCustomGroupSize = kLastCustomPL - kFirstCustomPL + 1;
// An inverted code 130-212 inverts the code this much lower.
inline constexpr int kInversionDistance = kFirstInvertedDpl - kFirstDpl;

// maxCodes above this: the customised PL codes exist (and a radio whose
// largest code is exactly this takes no code above it). Older firmware
// keeps at most this in its limit record.
inline constexpr quint32 kOffersCustomisedPLAbove = 122;
// maxCodes above this: the customised DPL codes exist too.
inline constexpr quint32 kOffersCustomisedDPLAbove = 213;

static_assert(kLastInvertedDpl - kFirstInvertedDpl == kLastDpl - kFirstDpl + 1,
              "130-212 invert 39-121, and 213 after them inverts 123");

} // namespace CodeNumbers
