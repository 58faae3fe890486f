/*
 * Builds the forms' fixed palettes and measures how two colours contrast. FormPalette overwrites
 * the page, field, button, text, bevel and highlight roles of the theme's palette. FormBandPalette
 * starts from that result and changes only the background and the text, so a band keeps the rest
 * of the form's colours. ContrastRatio compares the sRGB relative luminance of the two colours.
 */
#include "views/FormColours.h"

#include <cmath>

QPalette FormPalette(const QPalette &base)
{
    QPalette palette = base;
    const QColor text(Qt::black);
    const QColor page(Qt::white);
    const QColor button(0xF0, 0xF0, 0xF0);
    const QColor disabledText(0x6D, 0x6D, 0x6D);
    // All three groups get the same colours, so a form does not change when its window loses the
    // focus; only text in the disabled group turns grey.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor &shown = group == QPalette::Disabled ? disabledText : text;
        palette.setColor(group, QPalette::Window, page);
        palette.setColor(group, QPalette::Base, page);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::WindowText, shown);
        palette.setColor(group, QPalette::Text, shown);
        palette.setColor(group, QPalette::ButtonText, shown);
        palette.setColor(group, QPalette::PlaceholderText, disabledText);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
        palette.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
        palette.setColor(group, QPalette::Dark, QColor(0x80, 0x80, 0x80));
        palette.setColor(group, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        palette.setColor(group, QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xCC));
    }
    return palette;
}

QPalette FormBandPalette(const QPalette &formPalette)
{
    // Starts from the form's palette, so every role but the two set below stays the form's.
    QPalette palette = formPalette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(kFormBand));
        palette.setColor(group, QPalette::WindowText, QColor(kFormBandText));
    }
    return palette;
}

namespace {

double Luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        // Turns a gamma-encoded channel into a linear one; 0 stays 0 and 1 stays 1.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The larger luminance goes over the smaller, so the order of the arguments does not matter:
    // black and white give (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
