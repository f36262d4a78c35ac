#pragma once

#include <array>
#include <string_view>

namespace kalvora {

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

/** The grade names, in argument order. */
inline constexpr std::array<std::string_view, 8> GradeNames{"tKD", "tKP",  "tND", "tNP",
                                                            "tVS", "tAPz", "tAI", "tSD"};

} // namespace kalvora
