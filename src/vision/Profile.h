#pragma once

#include "FaceDetector.h"
#include "Person.h"

#include <opencv2/core.hpp>

#include <array>
#include <variant>
#include <vector>

namespace kalvora::vision {

/** What the silhouette of a head in profile tells: the 17 side landmarks in the photo's pixels
 *  (centre of the top-left pixel at (0.5, 0.5)), S1 first, and which way the face looks. */
struct Profile {
    std::array<cv::Point2f, 17> points;
    bool facesRight = false; ///< the nose points to the right, away from the sample's way
    std::array<float, 17> confidence{}; ///< how sure each point is, 0 to 1
    /** The silhouette's front line, from the top of the head down, in the photo's pixels: where
     *  the points on the profile line belong. */
    std::vector<cv::Point2f> frontLine;
    /** The same 17 points found again on the same silhouette turned by SecondLookDegrees, brought
     *  back to the photo's pixels: how far each moves tells how sharply the outline defines it.
     *  Empty when the turned silhouette gave none. */
    std::vector<cv::Point2f> secondLook;
};

/** How far the silhouette is turned for the profile's second look, degrees. */
inline constexpr double SecondLookDegrees = 5;

/** Why a side photo gave no profile. */
enum class NoProfile {
    NoHead,      ///< nothing stands out of the background as a head
    NotAProfile, ///< a face seen from the front, the back of a head, or a shape that is no head
};

/** Finds the head's silhouette in an RGB photo of a profile (from the person model's map where
 *  it is given and sees the person, its edge found by GrabCut; else GrabCut from the middle of
 *  the picture), which way it looks (from the face where the detector sees it, else from the
 *  outline's bends), and the landmarks on its front contour: the nose tip, the
 *  deepest point between forehead and nose, the lips, the chin, the forehead, the back of the
 *  head. The landmarks that do not lie on the contour follow the contour ones as on the sample
 *  face. A head small in a large photo is looked at again, closer; one in a busy room is
 *  told from it by its face's skin. Refused, not made into a profile: a face from the front,
 *  the back of a head, a shape that is no head. */
/** The models a profile is found with, where they are installed: the person segmentation for
 *  the silhouette, the face detector for which way the face looks. Without them, GrabCut and
 *  the outline's bends. */
struct ProfileModels {
    PersonModel* person = nullptr;
    FaceDetector* detector = nullptr;
};

std::variant<Profile, NoProfile> findProfile(const cv::Mat& rgb, const ProfileModels& models = {});

} // namespace kalvora::vision
