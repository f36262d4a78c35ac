#include "Numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalvora {

namespace {

// value * 100 is exact in extended precision for a float (24 + 7 bits) and for a double
// (53 + 7 bits), so rounding it decides exact halves on the true value.
long long hundredths(Extended value) {
    return std::llround(value * 100);
}

std::string withSeparator(std::string text, std::string_view decimalSeparator) {
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, decimalSeparator);
    return text;
}

} // namespace

Extended twoDecimalValue(float coordinate) {
    // A float times 100 is exact in a double as well (24 + 7 bits), and a double rounds without a
    // library call: the same hundredths as rounding it in extended precision, many times faster.
    // Each draw of the certainty reads every coordinate this way.
    const double scaled = double(coordinate) * 100;
    if (!(std::fabs(scaled) < 0x1p52))
        return static_cast<Extended>(hundredths(coordinate)) / 100;
    auto whole = static_cast<long long>(scaled); // towards zero
    const double rest = scaled - double(whole);  // exact
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return static_cast<Extended>(whole) / 100;
}

std::string plainText(double value, std::string_view decimalSeparator) {
    if (value == 0)
        value = 0; // no "-0"
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return withSeparator(std::string(buffer.data(), result.ptr), decimalSeparator);
}

std::string fixedText(double value, std::string_view decimalSeparator) {
    const long long n = hundredths(value);
    const unsigned long long magnitude = std::llabs(n);
    std::string text = n < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += decimalSeparator;
    const auto cents = magnitude % 100;
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

std::string percentText(double value, std::string_view decimalSeparator) {
    return fixedText(value, decimalSeparator) + "%";
}

std::optional<double> percentage(Extended numerator, Extended headLength) {
    if (headLength == 0)
        return std::nullopt;
    return static_cast<double>(numerator * 100 / headLength);
}

std::string percentText(const std::optional<double>& value, std::string_view decimalSeparator) {
    return value ? percentText(*value, decimalSeparator) : std::string("—");
}

} // namespace kalvora
