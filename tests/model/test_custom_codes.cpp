// The texts of the customised codes as the dealer types them: tones in hertz
// with one decimal and either decimal separator, DPL codes as three octal
// digits, and what a text that is not a number reads as (nothing).

#include "model/CustomCodes.h"

#include <gtest/gtest.h>

namespace {

using namespace CustomCodes;

// One reading case: the text as typed, the decimal separator of the program's language, and the
// tone expected back in tenths of a hertz, or nullopt where the text must read as no number.
struct ToneCase
{
    const char *text;
    const char *separator;
    // Tenths keep the one decimal as an exact integer, so "131.8" is 1318 and "67" is 670.
    std::optional<qint64> tenths;
};

class ToneReading : public ::testing::TestWithParam<ToneCase>
{
};

// Generated case names are only indices, so the text and separator are streamed into the failure
// message to say which case failed.
TEST_P(ToneReading, ReadsHertzAsTenthsCutTowardZero)
{
    const ToneCase &c = GetParam();
    EXPECT_EQ(ToneFromText(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), c.tenths)
        << c.text << " with " << c.separator;
}

// The cases cover both separators, a missing integer or fraction part, and a second decimal that
// is cut and not rounded. Both 131.85 and 131.89 give 1318. A huge value still reads as a number.
// Texts that read as nothing are: an empty text, a lone separator, the other separator, two
// separators, a letter, a sign, a leading space, and twenty digits past the qint64 range.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToneReading,
    ::testing::Values(ToneCase{"131.8", ".", 1318}, ToneCase{"131,8", ",", 1318}, ToneCase{"67", ".", 670},
                      ToneCase{"67.", ".", 670}, ToneCase{".5", ".", 5}, ToneCase{"255.0", ".", 2550},
                      ToneCase{"131.85", ".", 1318},      // the second decimal is cut, not rounded
                      ToneCase{"131.89", ".", 1318},
                      ToneCase{"99999", ".", 999990},     // a number, for the rule script to refuse
                      ToneCase{"", ".", std::nullopt}, ToneCase{".", ".", std::nullopt},
                      ToneCase{"131.8", ",", std::nullopt}, // the other language's separator
                      ToneCase{"131,8", ".", std::nullopt},
                      ToneCase{"1.2.3", ".", std::nullopt}, ToneCase{"6a7", ".", std::nullopt},
                      ToneCase{"-67", ".", std::nullopt}, ToneCase{" 67", ".", std::nullopt},
                      ToneCase{"12345678901234567890", ".", std::nullopt}), // no overflow
    [](const auto &info) { return "case" + std::to_string(info.index); });

// ToneText always writes one digit after the separator and a zero before it below one hertz. For
// example, 5 gives "0.5" and 670 gives "67.0".
TEST(CustomCodesTest, ToneTextsShowOneDecimalWithTheSeparator)
{
    EXPECT_EQ(ToneText(1318, QStringLiteral(".")), QStringLiteral("131.8"));
    EXPECT_EQ(ToneText(1318, QStringLiteral(",")), QStringLiteral("131,8"));
    EXPECT_EQ(ToneText(670, QStringLiteral(".")), QStringLiteral("67.0"));
    EXPECT_EQ(ToneText(5, QStringLiteral(".")), QStringLiteral("0.5"));
    EXPECT_EQ(ToneText(0, QStringLiteral(",")), QStringLiteral("0,0"));
}

TEST(CustomCodesTest, EveryToneReadsBackAsTheValueItWasWrittenFrom)
{
    // This round trip covers every value from 0 to 65535 with both separators. ASSERT stops at the
    // first mismatch, so a broken pair reports one value and not thousands.
    for (const QString &separator : {QStringLiteral("."), QStringLiteral(",")})
        for (qint64 tenths = 0; tenths <= 65535; ++tenths)
            ASSERT_EQ(ToneFromText(ToneText(tenths, separator), separator), tenths) << tenths;
}

// CutToOneDecimal trims what is typed rather than reading it. It keeps at most one digit after the
// separator and leaves a trailing separator as typed ("13." stays). The other separator counts as
// an ordinary character, so "1.234" with "," is left whole.
TEST(CustomCodesTest, ATypedToneKeepsOneDigitAfterTheSeparator)
{
    const struct
    {
        const char *typed;
        const char *separator;
        const char *kept;
    } cases[] = {
        {"13.85", ".", "13.8"}, {"1.234", ".", "1.2"}, {"13.8", ".", "13.8"}, {"138", ".", "138"},
        {"13.", ".", "13."},    {"1,234", ",", "1,2"}, {"1.234", ",", "1.234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutToOneDecimal(QString::fromUtf8(c.typed), QString::fromUtf8(c.separator)), QString::fromUtf8(c.kept))
            << c.typed;
}

TEST(CustomCodesTest, DplCodesAreThreeOctalDigits)
{
    // The value is written in octal, padded to three digits. 19 is 2·8+3, giving "023". 511 is
    // 7·64+7·8+7, the largest three-digit octal value, giving "777".
    EXPECT_EQ(DplText(19), QStringLiteral("023"));
    EXPECT_EQ(DplText(83), QStringLiteral("123"));
    EXPECT_EQ(DplText(1), QStringLiteral("001"));
    EXPECT_EQ(DplText(511), QStringLiteral("777"));
    for (qint64 value = 0; value <= 511; ++value)
        ASSERT_EQ(DplFromText(DplText(value)), value) << value;
}

// Short texts such as "7" read, and so does a leading zero past three digits ("0777" is 511). Any
// character outside 0–7 makes the text no code: "8", the 9 in "19", an x, a space, a sign or a
// point.
TEST(CustomCodesTest, ADplTextWithAnythingButOctalDigitsIsNoCode)
{
    EXPECT_EQ(DplFromText(QStringLiteral("7")), 7);
    EXPECT_EQ(DplFromText(QStringLiteral("0777")), 511);
    for (const char *text : {"", "8", "19", "0x1", "12 ", "-1", "1.2"})
        EXPECT_EQ(DplFromText(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
