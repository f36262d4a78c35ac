#include "FaceDetector.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace kalvora::vision {

namespace {

constexpr int Side = 128; // the model's input
// The model's four heads: scores and boxes on a 16 x 16 grid (2 anchors a cell) and on an 8 x 8
// one (6 a cell), as its graph names them before it joins them into one list.
const std::vector<std::string> Heads{"classificator_8", "classificator_16", "regressor_8",
                                     "regressor_16"};
constexpr int Values = 16;          // a box (centre, size) and six points, x before y
constexpr float Overlapping = 0.3f; // boxes overlapping more are one face

float overlap(const DetectedFace& a, const DetectedFace& b) {
    const cv::Rect2f ra(a.centre - cv::Point2f(a.size, a.size) / 2, cv::Size2f(a.size, a.size));
    const cv::Rect2f rb(b.centre - cv::Point2f(b.size, b.size) / 2, cv::Size2f(b.size, b.size));
    const float shared = (ra & rb).area();
    return shared / (ra.area() + rb.area() - shared);
}

} // namespace

std::variant<FaceDetector, std::string> FaceDetector::load(const std::string& modelFile) {
    FaceDetector detector;
    try {
        // Cut before the reshapes that join the heads: the heads are read here as the network
        // gives them.
        auto built = loadNet(modelFile, "face detector", Heads);
        if (auto* error = std::get_if<std::string>(&built))
            return *error;
        detector.network = std::move(std::get<TfliteNet>(built));
        detector.detect(cv::Mat(Side, Side, CV_8UC3, cv::Scalar(128, 128, 128)));
    } catch (const std::exception& e) {
        return std::string("the face detector cannot be run: ") + e.what();
    }
    return detector;
}

std::vector<DetectedFace> FaceDetector::detect(const cv::Mat& rgb, float least) {
    if (rgb.empty())
        return {};
    // Square, the photo at its top left and the rest its edge's colour, as the model sees it.
    const int side = std::max(rgb.cols, rgb.rows);
    cv::Mat square;
    cv::copyMakeBorder(rgb, square, 0, side - rgb.rows, 0, side - rgb.cols, cv::BORDER_REPLICATE);
    cv::Mat small;
    cv::resize(square, small, cv::Size(Side, Side), 0, 0, cv::INTER_AREA);
    // Pixels from -1 to 1.
    network.net.setInput(
        cv::dnn::blobFromImage(small, 1.0 / 127.5, cv::Size(), cv::Scalar(127.5, 127.5, 127.5)));
    std::vector<cv::Mat> heads;
    network.net.forward(heads, network.outputs);
    if (heads.size() != 4)
        return {};
    std::vector<DetectedFace> found;
    const float scale = float(side);
    for (int layer = 0; layer < 2; ++layer) {
        const cv::Mat& scores = heads[std::size_t(layer)];
        const cv::Mat& boxes = heads[std::size_t(2 + layer)];
        const int grid = layer == 0 ? 16 : 8, anchors = layer == 0 ? 2 : 6;
        if (scores.dims != 4 || scores.size[1] != anchors || scores.size[2] != grid ||
            boxes.dims != 4 || boxes.size[1] != anchors * Values)
            return {};
        const std::size_t plane = std::size_t(grid) * grid;
        const float* s = scores.ptr<float>();
        const float* b = boxes.ptr<float>();
        for (int y = 0; y < grid; ++y)
            for (int x = 0; x < grid; ++x)
                for (int a = 0; a < anchors; ++a) {
                    const std::size_t cell = std::size_t(y) * grid + x;
                    const float raw = std::clamp(s[std::size_t(a) * plane + cell], -100.0f, 100.0f);
                    const float score = 1 / (1 + std::exp(-raw));
                    if (!(score >= least))
                        continue;
                    const auto value = [&](int k) {
                        return b[(std::size_t(a) * Values + std::size_t(k)) * plane + cell] / Side;
                    };
                    // Anchors are one unit square, centred on their cell.
                    const cv::Point2f anchor((x + 0.5f) / grid, (y + 0.5f) / grid);
                    DetectedFace face;
                    face.score = score;
                    face.centre = (anchor + cv::Point2f(value(0), value(1))) * scale;
                    face.size = std::max(value(2), value(3)) * scale;
                    for (int k = 0; k < 6; ++k)
                        face.points[std::size_t(k)] =
                            (anchor + cv::Point2f(value(4 + 2 * k), value(5 + 2 * k))) * scale;
                    found.push_back(face);
                }
    }
    // One box a face: the surest, its place the mean of those overlapping it, by their scores.
    std::sort(found.begin(), found.end(),
              [](const DetectedFace& p, const DetectedFace& q) { return p.score > q.score; });
    std::vector<DetectedFace> faces;
    std::vector<bool> taken(found.size(), false);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (taken[i])
            continue;
        DetectedFace sum{};
        float weight = 0;
        for (std::size_t j = i; j < found.size(); ++j) {
            if (taken[j] || overlap(found[i], found[j]) <= Overlapping)
                continue;
            taken[j] = true;
            const float w = found[j].score;
            sum.centre += found[j].centre * w;
            sum.size += found[j].size * w;
            for (std::size_t k = 0; k < 6; ++k)
                sum.points[k] += found[j].points[k] * w;
            weight += w;
        }
        sum.centre /= weight;
        sum.size /= weight;
        for (cv::Point2f& p : sum.points)
            p /= weight;
        sum.score = found[i].score;
        faces.push_back(sum);
    }
    return faces;
}

} // namespace kalvora::vision
