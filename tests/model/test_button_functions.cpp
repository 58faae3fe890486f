// The factory's button functions by model: the rule reads the model name's
// third and fourth characters exactly.

#include "model/ButtonFunctions.h"

#include <gtest/gtest.h>

namespace {

struct DefaultsCase
{
    const char *model;
    std::array<int, kButtonCount> defaults;
};

class ButtonDefaultsByModel : public ::testing::TestWithParam<DefaultsCase>
{
};

TEST_P(ButtonDefaultsByModel, FollowTheModelName)
{
    EXPECT_EQ(ButtonDefaults(QLatin1String(GetParam().model)), GetParam().defaults) << GetParam().model;
}

constexpr std::array<int, kButtonCount> kPresetsOnAAndB = {7, 4, 9, 10, 11};
constexpr std::array<int, kButtonCount> kCallToneOnA = {7, 4, 3, 9, 10};

INSTANTIATE_TEST_SUITE_P(
    Models, ButtonDefaultsByModel,
    ::testing::Values(DefaultsCase{"ZUD51610", kPresetsOnAAndB}, DefaultsCase{"ZVD41620", kPresetsOnAAndB},
                      DefaultsCase{"ZRX4", kPresetsOnAAndB},       // any third character but "R"
                      DefaultsCase{"ZUR50420", kCallToneOnA}, DefaultsCase{"ZUR50470", kCallToneOnA},
                      DefaultsCase{"ZRD61610", kCallToneOnA},      // fourth character neither 4 nor 5
                      DefaultsCase{"ZRr5", kPresetsOnAAndB},       // letter case counts
                      DefaultsCase{"ZRD", kCallToneOnA}, DefaultsCase{"", kCallToneOnA}));

} // namespace
