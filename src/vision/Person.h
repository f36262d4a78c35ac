#pragma once

#include "TfliteNet.h"

#include <opencv2/core.hpp>

#include <string>
#include <variant>

namespace kalvora::vision {

/** The person segmentation model: how likely each pixel of a photo is to show a person. Its
 *  map is clean outside a person (near 0 on walls, shelves, rooms) even where it is unsure
 *  inside one, which is what finding a head's silhouette needs. */
class PersonModel {
public:
    /** Reads the model; the error, in English, says why it was refused. */
    static std::variant<PersonModel, std::string> load(const std::string& modelFile);

    /** The map for an RGB picture, at the picture's size: CV_32F, 0 to 1. */
    cv::Mat probability(const cv::Mat& rgb);

private:
    PersonModel() = default;
    TfliteNet network;
};

} // namespace kalvora::vision
