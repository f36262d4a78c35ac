#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvora {

/** Size category of a measured feature. */
enum class SizeCategory { Small, Medium, Large };
/** Which way a feature leans, left and right as seen in the picture. */
enum class Lean { Left, Right, Centre };

/** Category text shown when a category needs a percentage of a zero head length. */
inline constexpr std::string_view UnknownText = "—";

/** "Маленький", "Средний", "Большой": the masculine words of the head and jaw categories. */
std::string_view masculineWord(SizeCategory size);
/** "Маленькая", "Средняя", "Большая": the feminine words of the nose-bone category. */
std::string_view feminineWord(SizeCategory size);
/** "в лево", "в право", "центр". */
std::string_view leanWord(Lean lean);

/** The category word, or "—" where the category could not be made. */
std::string categoryText(const std::optional<SizeCategory>& size,
                         std::string_view (*word)(SizeCategory));

/** How far a grade's measured value stands from the nearest boundary between its categories:
 *  the value (a percentage of the head length, or for a lean the left part less the right one,
 *  in units), that boundary, and roughly how far a landmark would have to move for the category
 *  to change, in units. None where a zero head length leaves the grade unmade. */
struct GradeMargin {
    double value = 0;
    double boundary = 0;
    double units = 0;
};

/** The margin of a percentage from the nearest of its category boundaries (percentages too). */
std::optional<GradeMargin> marginOf(const std::optional<double>& percent, double headLength,
                                    std::initializer_list<double> boundaries);
/** The margin of a lean from its centre, where the two parts are equal. */
GradeMargin leanMargin(double leftPart, double rightPart);

/** Sorts a value into three categories by two thresholds; a value on a threshold counts to the
 *  category above it. */
SizeCategory sizeByThresholds(double value, double low, double high);

/** The grade of a size category: 1 small, 2 medium, 3 large. */
double sizeGrade(SizeCategory size);

/** Lean of a feature measured as two parts: the picture's left part smaller leans left. The two
 *  doubles are compared exactly. */
Lean leanOf(double leftPart, double rightPart);

/** The text a value label shows, keyed by the label's designer name. */
struct LabelText {
    std::string_view name;
    std::string text;

    friend bool operator==(const LabelText&, const LabelText&) = default;
};
using LabelTexts = std::vector<LabelText>;

/** A value label that shows a length (or an area), and that length in landmark-rectangle units:
 *  what its millimetres are told from. */
struct LabelLength {
    std::string_view name;
    double units = 0;
    bool area = false;
};

} // namespace kalvora
