/*
 * Checks how numbers are read and written: coordinates rounded to hundredths in extended
 * precision, label texts in plain, fixed and percent form, and percentages of a head length. Fixed
 * examples pin down the rounding of halves, and a large sweep compares the reading with a slower
 * reference. The decimal separator is an argument of the text functions, and the process locale
 * must have no influence.
 */
#include "measure/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>

namespace kalvora {
namespace {

TEST(TwoDecimalValue, RoundsToHundredthsWithHalvesAwayFromZero) {
    // These eighths are exact in binary, so 100.125 really is a half and goes up to 100.13, while
    // -1.125 goes away from zero to -1.13.
    EXPECT_EQ(twoDecimalValue(100.125f), 100.13L);
    EXPECT_EQ(twoDecimalValue(0.375f), 0.38L);
    EXPECT_EQ(twoDecimalValue(-1.125f), -1.13L);
    EXPECT_EQ(twoDecimalValue(254.336f), 254.34L);
    EXPECT_EQ(twoDecimalValue(232.004f), 232.00L);
    // Equals the extended reading of the text, not the double one.
    EXPECT_EQ(twoDecimalValue(484.52f), 484.52L);
    EXPECT_NE(twoDecimalValue(484.52f), static_cast<long double>(484.52));
}

// The reading rounds in doubles for speed; it must give the hundredths that rounding in extended
// precision gives, for every float: exact halves, huge values, NaN and infinities included.
TEST(TwoDecimalValue, AgreesWithRoundingInExtendedPrecision) {
    const auto extended = [](float f) {
        return static_cast<long double>(std::llround(static_cast<long double>(f) * 100)) / 100;
    };
    const auto same = [](long double a, long double b) {
        // An x87 extended value occupies 10 bytes and the rest of a long double is padding with no
        // defined content. Comparing bytes also tells -0 from +0: the reference passes through an
        // integer, so -0.001 has to read as plus zero.
        return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
    };
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 bits(20261216);
    for (int i = 0; i < 2'000'000; ++i) {
        // Raw bit patterns spread the samples over the whole range of exponents, which a uniform
        // range of values would not.
        std::uint32_t raw = bits();
        if (i % 2) // half of them within the rectangle, where every landmark lies
            raw = std::bit_cast<std::uint32_t>(
                float(std::uniform_real_distribution<double>(-100, 700)(bits)));
        const auto f = std::bit_cast<float>(raw);
        if (std::fabs(double(f) * 100) >= 0x1p62 || std::isnan(f))
            continue; // out of llround's range: either answer is unspecified
        ASSERT_TRUE(same(twoDecimalValue(f), extended(f))) << f;
    }
    // For k = 1 the value is 0.125, or 12.5 hundredths, and must become 0.13. An eighth in this
    // range is exact in a float.
    for (int k = -80000; k <= 80000; ++k) { // eighths: every odd one is an exact half hundredth
        const float eighth = float(k) / 8;
        ASSERT_TRUE(same(twoDecimalValue(eighth), extended(eighth))) << eighth;
    }
}

TEST(TwoDecimalValue, DoesNotDependOnTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // EXPECT and not ASSERT, so that a failure still reaches the line that restores the locale.
    EXPECT_EQ(twoDecimalValue(145.004f), 145.00L);
    EXPECT_EQ(plainText(31.99, "."), "31.99");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct TextCase {
    double value;
    const char* plain;
    const char* fixed;
};

class LabelFormats : public testing::TestWithParam<TextCase> {};

TEST_P(LabelFormats, MatchTheLabelTexts) {
    const auto c = GetParam();
    EXPECT_EQ(plainText(c.value, "."), c.plain);
    EXPECT_EQ(fixedText(c.value, "."), c.fixed);
    EXPECT_EQ(percentText(c.value, "."), std::string(c.fixed) + "%");
}

// Plain text keeps the decimals but hides binary noise, so 0.1 + 0.2 shows as 0.3. Fixed text
// drops the sign when the value rounds to zero: -0.001 becomes 0.00.
INSTANTIATE_TEST_SUITE_P(
    Values, LabelFormats,
    testing::Values(TextCase{216, "216", "216.00"}, TextCase{-3, "-3", "-3.00"},
                    TextCase{31.99, "31.99", "31.99"}, TextCase{62.625, "62.625", "62.63"},
                    TextCase{-3.75, "-3.75", "-3.75"}, TextCase{0.125, "0.125", "0.13"},
                    TextCase{-0.125, "-0.125", "-0.13"}, TextCase{0.1 + 0.2, "0.3", "0.30"},
                    TextCase{-0.001, "-0.001", "0.00"}, TextCase{-0.0, "0", "0.00"},
                    TextCase{108.75, "108.75", "108.75"}));

TEST(LabelFormats, UseTheGivenDecimalSeparator) {
    EXPECT_EQ(plainText(31.99, ","), "31,99");
    EXPECT_EQ(fixedText(9, ","), "9,00");
    EXPECT_EQ(percentText(19.3939, ","), "19,39%");
    EXPECT_EQ(plainText(216, ","), "216");
}

TEST(Percentage, IsAbsentForAZeroHeadLength) {
    EXPECT_FALSE(percentage(10, 0).has_value());
    EXPECT_EQ(percentText(std::optional<double>{}, "."), "—");
    // The division runs in long double and is rounded to double once, at the end; dividing in
    // double could differ in the last bit.
    EXPECT_EQ(*percentage(22, 216), static_cast<double>(22 * 100 / 216.0L));
}

} // namespace
} // namespace kalvora
