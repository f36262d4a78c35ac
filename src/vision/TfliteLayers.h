#pragma once

#include <opencv2/dnn.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvora::vision {

/** Layers of our own for what OpenCV's network has no layer for: the products the models take
 *  with a broadcast, the person model's transposed convolution, and the attention mesh's three
 *  operators that crop its features about the eyes and lips and put their points back. Each is
 *  known to the network by the type name below once registerTfliteLayers() has run. */
namespace layer {
inline constexpr const char* ChannelProduct = "KalvoraChannelProduct";   // a × b, b per channel
inline constexpr const char* ConstantProduct = "KalvoraConstantProduct"; // a × a constant
inline constexpr const char* TransposeConv = "KalvoraTransposeConv";
inline constexpr const char* LandmarksToTransform = "KalvoraLandmarksToTransform";
inline constexpr const char* TransformTensor = "KalvoraTransformTensor";
inline constexpr const char* TransformLandmarks = "KalvoraTransformLandmarks";
} // namespace layer

/** Makes the layers above known to OpenCV's layer factory; safe to call more than once. */
void registerTfliteLayers();

/** The options of the attention mesh's Landmarks2TransformMatrix operator, read from the
 *  FlexBuffer map the model keeps them in; none when a key is missing or of another kind. */
struct TransformMatrixOptions {
    std::vector<int> subset; ///< pairs of mesh points whose extent the crop covers
    int leftRotation = 0;    ///< the two points whose line the crop stands square to
    int rightRotation = 0;
    float targetRotation = 0; ///< radians
    int outputWidth = 0;
    int outputHeight = 0;
    float scaleX = 1;
    float scaleY = 1;
};
std::optional<TransformMatrixOptions> readTransformMatrixOptions(const std::vector<uint8_t>& bytes);

/** The 4 x 4 matrix (row-major) that takes a crop's pixels to the mesh's, for the options above
 *  and the mesh's points as x, y, z triples. */
std::vector<float> transformMatrix(const TransformMatrixOptions& options, const float* points,
                                   int pointCount);

} // namespace kalvora::vision
