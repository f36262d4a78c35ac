#include "Person.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace kalvora::vision {

namespace {
constexpr int Side = 256; // the model's input, square: a photo is squeezed to it, not cropped
} // namespace

std::variant<PersonModel, std::string> PersonModel::load(const std::string& modelFile) {
    PersonModel model;
    try {
        auto built = loadNet(modelFile, "person model");
        if (auto* error = std::get_if<std::string>(&built))
            return *error;
        model.network = std::move(std::get<TfliteNet>(built));
        // One pass on a plain grey picture: spoilt weights give no numbers, and are refused here.
        const cv::Mat trial =
            model.probability(cv::Mat(64, 64, CV_8UC3, cv::Scalar(128, 128, 128)));
        if (!std::isfinite(cv::sum(trial)[0]))
            return std::string("the person model cannot be run: it gives no numbers (damaged)");
    } catch (const std::exception& e) {
        return std::string("the person model cannot be run: ") + e.what();
    }
    return model;
}

cv::Mat PersonModel::probability(const cv::Mat& rgb) {
    cv::Mat small;
    cv::resize(rgb, small, cv::Size(Side, Side), 0, 0, cv::INTER_AREA);
    network.net.setInput(cv::dnn::blobFromImage(small, 1.0 / 255));
    std::vector<cv::Mat> outputs;
    network.net.forward(outputs, network.outputs);
    if (outputs.empty() || outputs[0].total() != std::size_t(Side) * Side)
        return cv::Mat::zeros(rgb.size(), CV_32F);
    const cv::Mat map(Side, Side, CV_32F, outputs[0].ptr<float>());
    cv::Mat sized;
    cv::resize(map, sized, rgb.size(), 0, 0, cv::INTER_LINEAR);
    return sized;
}

} // namespace kalvora::vision
