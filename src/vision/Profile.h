#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <optional>

namespace kalvora::vision {

/** What the silhouette of a head in profile tells: the 17 side landmarks in the photo's pixels
 *  (centre of the top-left pixel at (0.5, 0.5)), S1 first, and which way the face looks. */
struct Profile {
    std::array<cv::Point2f, 17> points;
    bool facesRight = false; ///< the nose points to the right, away from the sample's way
};

/** Finds the head's silhouette in an RGB photo of a profile (GrabCut from the middle of the
 *  picture), which way it looks, and the landmarks on its front contour: the nose tip, the
 *  deepest point between forehead and nose, the lips, the chin, the forehead, the back of the
 *  head. The landmarks that do not lie on the contour follow the contour ones as on the sample
 *  face. Nothing when no head stands out from the background. */
std::optional<Profile> findProfile(const cv::Mat& rgb);

} // namespace kalvora::vision
