#include "model/ButtonFunctions.h"
#include "settings/XmlDocument.h"

const std::array<const char *, kButtonCount> &ButtonAttributes()
{
    static const std::array<const char *, kButtonCount> kAttributes = {
        "side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"};
    return kAttributes;
}

std::array<int, kButtonCount> ButtonDefaults(const QString &model)
{
    const bool display = model.size() > 3 && (model[3] == QLatin1Char('4') || model[3] == QLatin1Char('5'))
                         && model[2] != QLatin1Char('R');
    if (display)
        return {7, 4, ButtonCode::Preset1, ButtonCode::Preset2, 11};
    return {7, 4, ButtonCode::CallTone, ButtonCode::Preset1, ButtonCode::Preset2};
}

bool IsButtonFeatureOffered(const ButtonFeature &feature, const CDataItem &limit)
{
    if (feature.code <= ButtonCode::NoFunction || feature.code > ButtonCode::Highest)
        return false;
    if (feature.dependency == QLatin1String("none"))
        return true;
    if (!Xml::IsPlainName(feature.dependency) || !limit.HasAttribute(feature.dependency))
        return false;
    if (limit.GetAttributeValue(feature.dependency).toBool() != feature.dependencySense)
        return false;
    if (feature.code == ButtonCode::CallTone)
        return limit.HasAttribute(QStringLiteral("max_call_tones"))
               && limit.GetAttributeValue(QStringLiteral("max_call_tones")).toInt() > 0;
    return true;
}

QStringList OfferedButtonFeatures(const std::vector<ButtonFeature> &features, const CDataItem &limit, int most)
{
    QStringList names;
    const size_t count = most < 0 ? features.size() : std::min(features.size(), size_t(most));
    for (size_t i = 0; i < count; ++i)
        if (IsButtonFeatureOffered(features[i], limit))
            names << features[i].name;
    return names;
}

int FindFeatureCode(const QString &name, const std::vector<ButtonFeature> &features)
{
    for (const ButtonFeature &feature : features)
        if (feature.name == name)
            return feature.code;
    return -1;
}

const ButtonFeature *FindFeature(int code, const std::vector<ButtonFeature> &features)
{
    for (const ButtonFeature &feature : features)
        if (feature.code == code)
            return &feature;
    return nullptr;
}
