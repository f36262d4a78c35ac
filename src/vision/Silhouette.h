#pragma once

#include "FaceDetector.h"
#include "Person.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace kalvora::vision {

/** Per row, the first and the last column of the mask; -1 in a row it does not reach. */
struct Rows {
    std::vector<int> first, last;
    int top = -1, bottom = -1;
};

/** The rows of a mask. */
Rows rowsOf(const cv::Mat& mask);

/** The head's silhouette on a copy of a photo at most WorkSide pixels long, and that copy: the
 *  mask of the head (its largest piece, holes filled, cut at the neck), its rows, and how much
 *  the copy was shrunk. */
struct Head {
    cv::Mat work, mask;
    Rows rows;
    double shrink = 1;
    /** The face in profile the detector sees on `work`, where it sees one. */
    std::optional<DetectedFace> face;
};

/** The long side of the copy the silhouette is found on, pixels. */
inline constexpr int WorkSide = 400;

/** A face in profile the detector sees on a picture: its nose clearly to one side of its
 *  ears; none where it sees none, or a face from the front. */
std::optional<DetectedFace> faceInProfile(FaceDetector& detector, const cv::Mat& picture);

/** Finds the head in an RGB photo of a profile: GrabCut, started from the person model's map
 *  where one is given and sure of the person, else from the wall's colour or the face's skin;
 *  cut below the chin where the detector (if given) sees the face, else at the neck by the
 *  silhouette's widths. None where the picture is of one colour or nothing stands out. */
std::optional<Head> headIn(const cv::Mat& rgb, PersonModel* personModel,
                           FaceDetector* detector = nullptr);

} // namespace kalvora::vision
