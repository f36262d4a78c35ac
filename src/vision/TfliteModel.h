#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kalvora::vision {

/** The operators of the TensorFlow Lite format that the face and person models use, by the
 *  format's codes; a custom operator is known by its name (TfliteOperator::custom). */
enum class TfliteOp : int {
    Add = 0,
    AveragePool2D = 1,
    Conv2D = 3,
    DepthwiseConv2D = 4,
    Dequantize = 6,
    Logistic = 14,
    MaxPool2D = 17,
    Mul = 18,
    Relu = 19,
    Reshape = 22,
    ResizeBilinear = 23,
    Custom = 32,
    Pad = 34,
    StridedSlice = 45,
    PRelu = 54,
    HardSwish = 117,
};

/** A tensor of the graph: its shape (NHWC for pictures and activations, OHWI for filters, as
 *  the format keeps them) and, for a constant, its values as float. */
struct TfliteTensor {
    std::string name;
    std::vector<int> shape;
    int type = 0;              ///< the format's type: 0 float32, 1 float16, 2 int32 …
    std::vector<float> values; ///< constants of float16 or float32, as float
    std::vector<int32_t> ints; ///< constants of int32 (paddings, shapes)
    bool isConstant() const { return !values.empty() || !ints.empty(); }
};

/** Options of convolutions and pools; what an operator does not have stays at its default. */
struct TfliteOptions {
    bool samePadding = false;
    int strideW = 1;
    int strideH = 1;
    int filterW = 0;
    int filterH = 0;
    int depthMultiplier = 1;
    int dilationW = 1;
    int dilationH = 1;
    int activation = 0;            ///< 0 none, 1 ReLU, 3 ReLU6
    bool alignCorners = false;     ///< a bilinear resize's corner pixels stay in place
    bool halfPixelCentres = false; ///< a bilinear resize samples at pixel centres
};

struct TfliteOperator {
    int code = -1;      ///< the format's builtin operator code (TfliteOp for the known ones)
    std::string custom; ///< a custom operator's name
    std::vector<uint8_t> customOptions; ///< and its options, as the model keeps them
    std::vector<int> inputs;
    std::vector<int> outputs;
    TfliteOptions options;
};

/** The first subgraph of a model, checked and with its constants read. */
struct TfliteGraph {
    std::vector<TfliteTensor> tensors;
    std::vector<TfliteOperator> operators;
    std::vector<int> inputs;
    std::vector<int> outputs;
};

/** Reads a model from its bytes. The data is checked as a FlatBuffer of the format before
 *  anything is read from it; the error, in English, says why a model was refused. */
std::variant<TfliteGraph, std::string> readTflite(const std::vector<uint8_t>& bytes);

/** The graph cut to give the named tensors as its outputs, in that order: the operators that
 *  none of them needs are left out. The error names a tensor the graph does not have. */
std::variant<TfliteGraph, std::string> cutToOutputs(TfliteGraph graph,
                                                    const std::vector<std::string>& names);

/** A half-precision float's value. */
float halfToFloat(uint16_t half);

} // namespace kalvora::vision
