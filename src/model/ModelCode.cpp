/*
 * Finds the band letter that a frequency range lies in and writes it into the band position of an
 * eight-character code that still holds "R" there.
 */
#include "model/ModelCode.h"

namespace {

struct Band
{
    quint32 lowestHz;
    quint32 highestHz;
    QChar letter;
};

constexpr Band kBands[] = {
    {136000000u, 174000000u, ModelCode::kVhfBand},
    {400000000u, 520000000u, ModelCode::kUhfBand},
};

} // namespace

namespace ModelCode {

QChar BandLetterFor(quint32 startHz, quint32 endHz)
{
    for (const Band &band : kBands)
        if (startHz >= band.lowestHz && endHz <= band.highestHz && startHz <= endHz)
            return band.letter;
    return {};
}

QString WithBandLetter(const QString &model, quint32 startHz, quint32 endHz)
{
    if (model.size() != 8 || model.at(kBandPosition) != QLatin1Char('R'))
        return model;
    const QChar letter = BandLetterFor(startHz, endHz);
    if (letter.isNull())
        return model;
    QString corrected = model;
    corrected[kBandPosition] = letter;
    return corrected;
}

} // namespace ModelCode
