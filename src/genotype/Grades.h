#pragma once

#include "landmarks/Translatable.h"

#include <array>
#include <optional>
#include <string_view>

namespace kalvora {

struct FrontGrades;
struct SideGrades;

/** The eight feature grades, whole values 0..3, in the order the rule functions take them. */
struct FeatureGrades {
    double tKD = 0;  ///< forehead height (side)
    double tKP = 0;  ///< forehead slope (side)
    double tND = 0;  ///< nose-bone hump (side)
    double tNP = 0;  ///< nasal-bone tilt (front); 0 centred
    double tVS = 0;  ///< cheek width (front)
    double tAPz = 0; ///< lower-jaw width (front)
    double tAI = 0;  ///< jaw asymmetry (front); 3 centred
    double tSD = 0;  ///< chin (side)

    friend bool operator==(const FeatureGrades&, const FeatureGrades&) = default;
};

/** The grades in table order. */
inline std::array<std::optional<double>, 8> gradeValues(const FeatureGrades& g) {
    return {g.tKD, g.tKP, g.tND, g.tNP, g.tVS, g.tAPz, g.tAI, g.tSD};
}

/** How a grade's category is said: a size word agreeing with a masculine or a feminine noun,
 *  or the way a bone leans. */
enum class CategoryWords { Masculine, Feminine, Lean };

/** One of the eight grades: its id (as files and tables name it), its caption in the program's
 *  own language (translated under the context "kalvora::grades") and how its category is said. */
struct GradeInfo {
    std::string_view id;
    std::string_view column; ///< its column in the measurements table
    const char* caption;
    CategoryWords words;
    bool ofFront = false; ///< graded from the front photo, else from the side
};

/** The eight grades, in the order the rule functions take them (FeatureGrades' order); every
 *  list of grades — the certainty, the window's marks, the report, the JSON — follows it. */
inline constexpr std::array<GradeInfo, 8> GradeTable{{
    {"tKD", "grade_tKD", KALVORA_TR_NOOP("kalvora::grades", "Высота лба (профиль)"),
     CategoryWords::Masculine},
    {"tKP", "grade_tKP", KALVORA_TR_NOOP("kalvora::grades", "Наклон лба"),
     CategoryWords::Masculine},
    {"tND", "grade_tND", KALVORA_TR_NOOP("kalvora::grades", "Носовая кость"),
     CategoryWords::Feminine},
    {"tNP", "grade_tNP", KALVORA_TR_NOOP("kalvora::grades", "Наклон носовой кости"),
     CategoryWords::Lean, true},
    {"tVS", "grade_tVS", KALVORA_TR_NOOP("kalvora::grades", "Верхние щеки"),
     CategoryWords::Masculine, true},
    {"tAPz", "grade_tAPz", KALVORA_TR_NOOP("kalvora::grades", "Нижняя челюсть"),
     CategoryWords::Masculine, true},
    {"tAI", "grade_tAI", KALVORA_TR_NOOP("kalvora::grades", "Асимметрия нижней челюсти"),
     CategoryWords::Lean, true},
    {"tSD", "grade_tSD", KALVORA_TR_NOOP("kalvora::grades", "Подбородок"),
     CategoryWords::Masculine},
}};
inline constexpr std::size_t GradeCount = GradeTable.size();

/** A grade's category as a word (in the program's own language, to translate under
 *  "kalvora::core"); UnknownText for no category (code < 0). */
std::string_view categoryWord(std::size_t grade, int code);

/** The eight grades each photo gave, in table order; none where a grade has no value. */
std::array<std::optional<double>, 8> gradeValues(const FrontGrades& front, const SideGrades& side);

} // namespace kalvora
