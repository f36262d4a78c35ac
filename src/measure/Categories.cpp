/*
 * Turns measured numbers into size and lean categories, and those into grades, display words and
 * margins. Percentages travel as optionals: an empty one gives an empty margin, and an empty
 * category becomes the placeholder text. The functions are independent of each other's results and
 * keep no state, so callers may use them in any order.
 */
#include "Categories.h"
#include "landmarks/Translatable.h"

#include <cmath>
#include <limits>

namespace kalvora {

std::string_view masculineWord(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return KALVORA_TR_NOOP("kalvora::core", "Маленький");
    case SizeCategory::Medium:
        return KALVORA_TR_NOOP("kalvora::core", "Средний");
    case SizeCategory::Large:
        return KALVORA_TR_NOOP("kalvora::core", "Большой");
    }
    return UnknownText;
}

std::string_view feminineWord(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return KALVORA_TR_NOOP("kalvora::core", "Маленькая");
    case SizeCategory::Medium:
        return KALVORA_TR_NOOP("kalvora::core", "Средняя");
    case SizeCategory::Large:
        return KALVORA_TR_NOOP("kalvora::core", "Большая");
    }
    return UnknownText;
}

std::string_view leanWord(Lean lean) {
    switch (lean) {
    case Lean::Left:
        return KALVORA_TR_NOOP("kalvora::core", "в лево");
    case Lean::Right:
        return KALVORA_TR_NOOP("kalvora::core", "в право");
    case Lean::Centre:
        return KALVORA_TR_NOOP("kalvora::core", "центр");
    }
    return UnknownText;
}

// `word` is called only when a category exists, so the word functions need not deal with a missing
// one.
std::string categoryText(const std::optional<SizeCategory>& size,
                         std::string_view (*word)(SizeCategory)) {
    return std::string(size ? word(*size) : UnknownText);
}

std::optional<GradeMargin> marginOf(const std::optional<double>& percent, double headLength,
                                    std::initializer_list<double> boundaries) {
    if (!percent)
        return std::nullopt;
    // Starting at infinity lets the first boundary win; with no boundaries the margin stays
    // infinite.
    GradeMargin m{*percent, 0, std::numeric_limits<double>::infinity()};
    for (double b : boundaries) {
        // Turns percentage points back into units of length. At 62 per cent of a head 200 long,
        // the boundary 59 is 3 * 200 / 100 = 6 units away. The boundary 65 is just as far, and the
        // strict comparison keeps the one listed first.
        const double units = std::fabs(*percent - b) * std::fabs(headLength) / 100;
        if (units < m.units)
            m = {*percent, b, units};
    }
    return m;
}

// Parts of 6 and 4 give a value of 2 and a margin of 1, since moving the middle by 1 makes them 5
// and 5.
GradeMargin leanMargin(double leftPart, double rightPart) {
    // Moving the middle landmark by d changes the difference of the parts by 2d.
    return {leftPart - rightPart, 0, std::fabs(leftPart - rightPart) / 2};
}

// Expects low <= high, because the lower threshold is tested first and a value below it never
// reaches the second.
SizeCategory sizeByThresholds(double value, double low, double high) {
    if (value < low)
        return SizeCategory::Small;
    if (value < high)
        return SizeCategory::Medium;
    return SizeCategory::Large;
}

double sizeGrade(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return 1;
    case SizeCategory::Medium:
        return 2;
    case SizeCategory::Large:
        return 3;
    }
    return 0;
}

Lean leanOf(double leftPart, double rightPart) {
    if (leftPart < rightPart)
        return Lean::Left;
    if (leftPart > rightPart)
        return Lean::Right;
    return Lean::Centre;
}

} // namespace kalvora
