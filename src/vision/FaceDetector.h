#pragma once

#include "TfliteNet.h"

#include <opencv2/core.hpp>

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace kalvora::vision {

/** A face the short-range detector found, in the photo's pixels: its box's centre and larger
 *  side, six points (the eye on the picture's left, the other eye, the nose tip, the mouth, the
 *  ear on the picture's left, the other ear) and how sure it is (0 to 1). */
struct DetectedFace {
    cv::Point2f centre;
    float size = 0;
    std::array<cv::Point2f, 6> points{};
    float score = 0;
};

/** The short-range face detector: faces that fill a fair part of the photo, upright or turned,
 *  and turned away from the camera further than a frontal cascade sees. The photo is looked at
 *  whole, as one 128 x 128 picture: a face smaller than about a tenth of the photo is not seen. */
class FaceDetector {
public:
    /** Reads the model; the error, in English, says why it was refused. */
    static std::variant<FaceDetector, std::string> load(const std::string& modelFile);

    /** The faces at least `least` sure, surest first, one box a face. */
    std::vector<DetectedFace> detect(const cv::Mat& rgb, float least = 0.5f);

private:
    FaceDetector() = default;
    TfliteNet network;
};

} // namespace kalvora::vision
