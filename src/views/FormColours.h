#pragma once
// The forms' own colours: a white page with dark text, and light blue bands
// behind titles and headings. They stay the same under any desktop theme, a
// dark one included, so every text on a form reads on what is behind it;
// everything outside the forms follows the desktop's palette.

#include <QColor>
#include <QPalette>

inline constexpr QRgb kFormBand = qRgb(192, 192, 255);
// The text on a band: dark blue, which reads on the light blue.
inline constexpr QRgb kFormBandText = qRgb(0, 0, 102);

// The palette of a form's page and every control on it, made from `base`
// (the theme's) with the page, field and text colours replaced.
QPalette FormPalette(const QPalette &base);
// A band's palette: its background and text.
QPalette FormBandPalette(const QPalette &formPalette);
// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);
