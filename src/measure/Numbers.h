#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvora {

/** Extended precision (64-bit significand on x86-64) for measurement intermediates. */
using Extended = long double;

/** A landmark coordinate as the measurements read it: rounded to two decimals, an exact half
 *  away from zero (100.125 -> 100.13), and held in extended precision. Equals parsing the
 *  two-decimal text back into a long double, without depending on the process locale. */
Extended twoDecimalValue(float coordinate);

// Label texts. Each takes the decimal separator of the user's locale.

/** Shortest general text, up to 15 significant digits, no trailing zeros (216, -3, 31.99). */
std::string plainText(double value, std::string_view decimalSeparator);
/** Exactly two decimals, an exact half away from zero (9.00, 42.54). */
std::string fixedText(double value, std::string_view decimalSeparator);
/** The fixed text followed by "%" (19.39%). */
std::string percentText(double value, std::string_view decimalSeparator);

/** numerator * 100 / headLength, stored as a double; none for a zero head length. */
std::optional<double> percentage(Extended numerator, Extended headLength);

/** The percent text, or "—" where the percentage could not be made. */
std::string percentText(const std::optional<double>& value, std::string_view decimalSeparator);

} // namespace kalvora
