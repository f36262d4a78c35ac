#pragma once

#include "TfliteModel.h"

#include <opencv2/dnn.hpp>

#include <string>
#include <variant>
#include <vector>

namespace kalvora::vision {

/** An OpenCV network made from a TensorFlow Lite graph, with the names of the layers that give
 *  the graph's outputs, in the graph's order. */
struct TfliteNet {
    cv::dnn::Net net;
    std::vector<std::string> outputs;
};

/** Builds the network layer by layer from a graph of the operators in TfliteOp: float16
 *  constants behind Dequantize become float weights, filters turn from the format's OHWI to
 *  OpenCV's OIHW, and the network runs on NCHW blobs. The error, in English, names an operator
 *  or a layout this builder does not know. */
std::variant<TfliteNet, std::string> buildNet(const TfliteGraph& graph);

/** Reads a model's file and builds its network; the error, in English, names the model as
 *  `what` ("face model") and says why it was refused. With `outputs` (tensor names), the network
 *  gives those, cut short of what the graph does after them. */
std::variant<TfliteNet, std::string> loadNet(const std::string& modelFile, const std::string& what,
                                             const std::vector<std::string>& outputs = {});

} // namespace kalvora::vision
