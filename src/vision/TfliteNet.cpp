/*
 * Translates a parsed TensorFlow Lite graph into an OpenCV network, one operator at a time.
 * loadNet reads the file, parses it, cuts it if asked and hands the graph to buildNet, which
 * registers the custom layers and runs a Builder. The Builder walks the operators in order and
 * records for each tensor which layer makes it, so an operator can be added only after those that
 * feed it. Some operators add no layer and merely pass on a constant or an existing source.
 * Failures travel up as text, each level adding its context.
 */
#include "TfliteNet.h"

#include "TfliteLayers.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <optional>
#include <sys/stat.h>

namespace kalvora::vision {

namespace {

/** Where a tensor comes from in the network: a layer and its output. */
struct Source {
    // Layer 0 is OpenCV's own input layer, and the layers added here count up from 1.
    int layer = 0;
    int output = 0;
};

class Builder {
public:
    explicit Builder(const TfliteGraph& g) : graph(g) {}

    std::variant<TfliteNet, std::string> build() {
        if (graph.inputs.size() != 1)
            return std::string("the graph must have one input");
        // The graph's input tensor is output 0 of the network's input layer, so the first
        // operators find a source like any other.
        sources[graph.inputs[0]] = {0, 0};
        net.net.setInputsNames({"input"});
        for (std::size_t i = 0; i < graph.operators.size(); ++i) {
            // Operators are added in graph order because each one looks up its inputs in sources,
            // which holds only what earlier ones made.
            const std::optional<std::string> error = add(graph.operators[i], int(i));
            if (error)
                return "operator " + std::to_string(i) + ": " + *error;
        }
        for (int output : graph.outputs) {
            const auto it = sources.find(output);
            if (it == sources.end())
                return std::string("an output of the graph is made by no layer");
            // getLayerNames leaves out the input layer, so layer id 1 has index 0 and the id is
            // lowered by one. If the tensor came through a reshape or a slice, the name is that of
            // the layer before it.
            net.outputs.push_back(net.net.getLayerNames().at(std::size_t(it->second.layer - 1)));
        }
        // The network is moved out of the member, so a Builder can build only once.
        return std::move(net);
    }

private:
    // An index of -1, an input left out, becomes a huge unsigned number and makes at() throw,
    // which buildNet turns into an error text.
    const TfliteTensor& tensor(int index) const { return graph.tensors.at(std::size_t(index)); }

    /** A constant's values: its own, or those a Dequantize gave it. */
    const std::vector<float>* constant(int index) const {
        // A Dequantize output has no values of its own in the graph, so the converted copies are
        // looked up first. The pointer stays good while further constants are added, since a
        // std::map does not move its entries. Null means the tensor is not a float constant.
        if (const auto it = dequantized.find(index); it != dequantized.end())
            return &it->second;
        const TfliteTensor& t = tensor(index);
        return t.values.empty() ? nullptr : &t.values;
    }

    // Adds a layer and wires inputs[i] to its input i, so the order of the list matters to layers
    // whose inputs play different parts, such as a crop's data and matrix. Returns the id that
    // goes into sources.
    int addLayer(const std::string& name, const std::string& type, cv::dnn::LayerParams& params,
                 const std::vector<Source>& inputs) {
        params.name = name;
        params.type = type;
        const int id = net.net.addLayer(name, type, params);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            net.net.connect(inputs[i].layer, inputs[i].output, id, int(i));
        return id;
    }

    /** ReLU or ReLU6 fused into the operator, as a layer of its own. */
    int activation(int layer, int kind, const std::string& name) {
        // Callers record the returned id as the source of the operator's output. With a fused
        // activation that is the added layer, so later operators read the clamped values and not
        // the raw ones.
        if (kind == 0)
            return layer;
        cv::dnn::LayerParams p;
        if (kind == 1)
            return addLayer(name + "/relu", "ReLU", p, {{layer, 0}});
        p.set("min_value", 0.0f);
        p.set("max_value", 6.0f);
        return addLayer(name + "/relu6", "ReLU6", p, {{layer, 0}});
    }

    // The kernel size is passed apart from the options because convolutions take it from their
    // filter's shape, while pools take it from the options. No pad amounts are set: OpenCV works
    // them out from pad_mode.
    void setWindow(cv::dnn::LayerParams& p, const TfliteOptions& o, int kh, int kw) {
        p.set("kernel_h", kh);
        p.set("kernel_w", kw);
        p.set("stride_h", o.strideH);
        p.set("stride_w", o.strideW);
        p.set("dilation_h", o.dilationH);
        p.set("dilation_w", o.dilationW);
        p.set("pad_mode", o.samePadding ? "SAME" : "VALID");
    }

    /** A layer of one layer input and no weights, named by its OpenCV type. */
    std::optional<std::string> plain(const TfliteOperator& op, const std::string& name,
                                     const std::string& type, cv::dnn::LayerParams p = {}) {
        // Looks up only the first input; any others, such as a resize's size, must already have
        // been put into p by the caller. The output is safe to index because add() has refused
        // operators without one.
        const auto it = sources.find(op.inputs.at(0));
        if (it == sources.end())
            return type + " of no layer";
        const int layer = addLayer(name, type, p, {it->second});
        sources[op.outputs[0]] = {activation(layer, op.options.activation, name), 0};
        return std::nullopt;
    }

    /** A constant's values as a 1 x N blob. */
    static cv::Mat row(const std::vector<float>& values) {
        // A Mat built on outside memory does not own it. The clone does, so the blob outlives the
        // graph; the const_cast only satisfies the constructor, as nothing is written through it.
        return cv::Mat(1, int(values.size()), CV_32F, const_cast<float*>(values.data())).clone();
    }

    // Input 0 must come from a layer. Input 1 may be a layer, giving a product of two activations,
    // or a float constant, which travels as the layer's blob; the layer case is tried first.
    std::optional<std::string> mul(const TfliteOperator& op, const std::string& name) {
        const auto a = sources.find(op.inputs.at(0)), b = sources.find(op.inputs.at(1));
        const std::vector<float>* factor = constant(op.inputs.at(1));
        cv::dnn::LayerParams p;
        int layer = 0;
        if (a != sources.end() && b != sources.end()) {
            layer = addLayer(name, layer::ChannelProduct, p, {a->second, b->second});
        } else if (a != sources.end() && factor) {
            p.blobs = {row(*factor)};
            layer = addLayer(name, layer::ConstantProduct, p, {a->second});
        } else {
            return std::string("multiplies something that is neither a layer nor a constant");
        }
        sources[op.outputs[0]] = {activation(layer, op.options.activation, name), 0};
        return std::nullopt;
    }

    std::optional<std::string> resize(const TfliteOperator& op, const std::string& name) {
        const TfliteTensor& size = tensor(op.inputs.at(1));
        // The size is an int32 constant holding height and then width. A size computed at run time
        // has no ints and is refused here.
        if (size.ints.size() != 2)
            return std::string("a resize without a constant size");
        cv::dnn::LayerParams p;
        p.set("interpolation", "bilinear");
        p.set("height", size.ints[0]);
        p.set("width", size.ints[1]);
        p.set("align_corners", op.options.alignCorners);
        p.set("half_pixel_centers", op.options.halfPixelCentres);
        return plain(op, name, "Resize", p);
    }

    /** A slice that keeps the whole tensor, as the attention mesh's is: nothing to do. */
    std::optional<std::string> slice(const TfliteOperator& op) {
        const auto x = sources.find(op.inputs.at(0));
        const std::vector<int>& shape = tensor(op.inputs.at(0)).shape;
        const std::vector<int32_t>& begin = tensor(op.inputs.at(1)).ints;
        const std::vector<int32_t>& end = tensor(op.inputs.at(2)).ints;
        const std::vector<int32_t>& strides = tensor(op.inputs.at(3)).ints;
        // Start, end and stride must be constants with one entry per dimension. For a shape of 1 x
        // 16 x 16 x 8, starts of 0, ends of at least 1, 16, 16, 8 and strides of 1 pass; a single
        // start of 1 is refused.
        bool whole = x != sources.end() && begin.size() == shape.size() &&
                     end.size() == shape.size() && strides.size() == shape.size();
        for (std::size_t i = 0; whole && i < shape.size(); ++i)
            whole = begin[i] == 0 && end[i] >= shape[i] && strides[i] == 1;
        if (!whole)
            return std::string("only a slice that keeps the whole tensor is supported");
        // The output shares the input's source, so no layer is added and later operators connect
        // straight to the one that made the input.
        sources[op.outputs[0]] = x->second;
        return std::nullopt;
    }

    // Handles the operators that the format knows only by name. Each branch checks its inputs,
    // then fills type, params and inputs for the single addLayer at the end. Their output sizes
    // are read from the shape of the output tensor.
    std::optional<std::string> custom(const TfliteOperator& op, const std::string& name) {
        const auto from = [this](int t) -> std::optional<Source> {
            const auto it = sources.find(t);
            return it == sources.end() ? std::nullopt : std::optional<Source>(it->second);
        };
        const std::vector<int>& outShape = tensor(op.outputs[0]).shape;
        cv::dnn::LayerParams p;
        std::vector<Source> inputs;
        std::string type;
        if (op.custom == "Convolution2DTransposeBias") {
            // Its options are the runtime's own struct: padding (1 same, 2 valid), strides.
            int32_t fields[3] = {0, 0, 0};
            const std::vector<float>* filter = constant(op.inputs.at(1));
            const std::vector<float>* bias = constant(op.inputs.at(2));
            const std::vector<int>& shape = tensor(op.inputs.at(1)).shape;
            if (op.customOptions.size() < sizeof fields || !filter || !bias || shape.size() != 4 ||
                outShape.size() != 4 || !from(op.inputs[0]))
                return std::string("a transposed convolution without its filter or options");
            // The option bytes are copied into integers because the vector holds raw bytes; its
            // length was tested just above, so all three fields are there.
            std::memcpy(fields, op.customOptions.data(), sizeof fields);
            // The layer takes a single stride for both directions.
            if (fields[1] != fields[2] || fields[1] < 1)
                return std::string("a transposed convolution of unequal strides");
            // The filter keeps the format's dimension order here, unlike an ordinary
            // convolution's, so the layer must read its blob that way. The clone makes the blob
            // own its data.
            cv::Mat weights(4, shape.data(), CV_32F, const_cast<float*>(filter->data()));
            p.blobs = {weights.clone(), row(*bias)};
            p.set("stride", fields[1]);
            p.set("same", fields[0] == 1);
            // Output shapes are NHWC in the graph, so height is at 1 and width at 2, although the
            // network itself runs on NCHW.
            p.set("out_h", outShape[1]);
            p.set("out_w", outShape[2]);
            type = layer::TransposeConv;
            inputs = {*from(op.inputs[0])};
        } else if (op.custom == "Landmarks2TransformMatrix") {
            const std::optional<TransformMatrixOptions> o =
                readTransformMatrixOptions(op.customOptions);
            if (!o || !from(op.inputs.at(0)))
                return std::string("Landmarks2TransformMatrix without its options");
            // The point pairs are handed over as one flat array, as they stand in the options.
            p.set("subset", cv::dnn::DictValue::arrayInt(o->subset.data(), int(o->subset.size())));
            p.set("left", o->leftRotation);
            p.set("right", o->rightRotation);
            p.set("rotation", o->targetRotation);
            p.set("out_w", o->outputWidth);
            p.set("out_h", o->outputHeight);
            p.set("scale_x", o->scaleX);
            p.set("scale_y", o->scaleY);
            type = layer::LandmarksToTransform;
            inputs = {*from(op.inputs[0])};
        } else if (op.custom == "TransformTensorBilinear" || op.custom == "TransformLandmarks") {
            const auto data = from(op.inputs.at(0)), matrix = from(op.inputs.at(1));
            if (!data || !matrix || outShape.size() < 3)
                return op.custom + " of something that is no layer";
            if (op.custom == "TransformTensorBilinear") {
                // A crop needs all four NHWC dimensions for its height and width, whereas
                // landmarks pass with three.
                if (outShape.size() != 4)
                    return std::string("TransformTensorBilinear to no picture");
                p.set("out_h", outShape[1]);
                p.set("out_w", outShape[2]);
                type = layer::TransformTensor;
            } else {
                // The last dimension is the number of coordinates of each point: an output of 1 x
                // 80 x 3 gives 3.
                p.set("dimensions", outShape.back());
                type = layer::TransformLandmarks;
            }
            // The data comes first and the matrix second, in the operator's own order.
            inputs = {*data, *matrix};
        } else {
            return "custom operator " + op.custom + " is not supported";
        }
        sources[op.outputs[0]] = {addLayer(name, type, p, inputs), 0};
        return std::nullopt;
    }

    // Adds what one operator needs and records the source of its first output, or returns why it
    // cannot. Inputs are read with at(), so an operator with too few of them throws and is
    // reported by buildNet.
    std::optional<std::string> add(const TfliteOperator& op, int index) {
        // The index makes each name unique, which matters because the network's outputs are later
        // asked for by name.
        const std::string name = "op" + std::to_string(index);
        const auto from = [this](int t) -> std::optional<Source> {
            const auto it = sources.find(t);
            return it == sources.end() ? std::nullopt : std::optional<Source>(it->second);
        };
        // Every case below indexes outputs[0], so this has to come first.
        if (op.outputs.empty())
            return "has no output";
        const int out = op.outputs[0];
        switch (TfliteOp(op.code)) {
        case TfliteOp::Dequantize: {
            const TfliteTensor& source = tensor(op.inputs.at(0));
            if (source.values.empty())
                return std::string("dequantizes no constant");
            // The values were already widened to float when the model was read, so no layer is
            // needed: they are only filed under the output's number, where constant() finds them.
            dequantized[out] = source.values;
            return std::nullopt;
        }
        case TfliteOp::Conv2D:
        case TfliteOp::DepthwiseConv2D: {
            const auto x = from(op.inputs.at(0));
            const std::vector<float>* filter = constant(op.inputs.at(1));
            const std::vector<int>& shape = tensor(op.inputs.at(1)).shape;
            if (!x || !filter || shape.size() != 4)
                return std::string("a convolution needs a layer input and a constant filter");
            const bool depthwise = op.code == int(TfliteOp::DepthwiseConv2D);
            // OHWI (convolution) or 1HWO (depthwise) to OIHW.
            const int outputs = depthwise ? shape[3] : shape[0];
            const int kh = shape[1], kw = shape[2];
            const int in = depthwise ? 1 : shape[3];
            // The filter is copied element by element because its dimensions change order. In a 3
            // x 3 convolution with 16 inputs, output 1, row 0, column 2, input 5 is read from ((1
            // × 3 + 0) × 3 + 2) × 16 + 5 = 181. In a 3 x 3 depthwise filter with 8 outputs, output
            // 2, row 1, column 0 is read from (1 × 3 + 0) × 8 + 2 = 26.
            cv::Mat weights({outputs, in, kh, kw}, CV_32F);
            for (int o = 0; o < outputs; ++o)
                for (int i = 0; i < in; ++i)
                    for (int h = 0; h < kh; ++h)
                        for (int w = 0; w < kw; ++w)
                            weights.ptr<float>(o, i, h)[w] =
                                depthwise
                                    ? (*filter)[std::size_t((h * kw + w) * outputs + o)]
                                    : (*filter)[std::size_t(((o * kh + h) * kw + w) * in + i)];
            // A convolution without a bias, or with -1 in its place, gets zeros, so bias_term can
            // be true in all cases and there are always two blobs.
            cv::Mat bias = cv::Mat::zeros(1, outputs, CV_32F);
            if (op.inputs.size() > 2 && op.inputs[2] >= 0) {
                const std::vector<float>* b = constant(op.inputs[2]);
                if (!b || int(b->size()) != outputs)
                    return std::string("a convolution's bias is no constant of its outputs");
                std::copy(b->begin(), b->end(), bias.ptr<float>());
            }
            cv::dnn::LayerParams p;
            setWindow(p, op.options, kh, kw);
            p.set("num_output", outputs);
            p.set("bias_term", true);
            // A depthwise convolution has one group per input channel: 32 outputs with a
            // multiplier of 2 make 16 groups. The max keeps a multiplier of 0 from dividing by
            // zero.
            p.set("group", depthwise ? outputs / std::max(1, op.options.depthMultiplier) : 1);
            p.blobs = {weights, bias};
            const int layer = addLayer(name, "Convolution", p, {*x});
            sources[out] = {activation(layer, op.options.activation, name), 0};
            return std::nullopt;
        }
        case TfliteOp::MaxPool2D: {
            const auto x = from(op.inputs.at(0));
            if (!x)
                return std::string("pools no layer");
            cv::dnn::LayerParams p;
            setWindow(p, op.options, op.options.filterH, op.options.filterW);
            p.set("pool", "max");
            const int layer = addLayer(name, "Pooling", p, {*x});
            sources[out] = {activation(layer, op.options.activation, name), 0};
            return std::nullopt;
        }
        case TfliteOp::Add: {
            // Both terms must come from layers; a constant term is refused.
            const auto a = from(op.inputs.at(0));
            const auto b = from(op.inputs.at(1));
            if (!a || !b)
                return std::string("adds something that is no layer");
            cv::dnn::LayerParams p;
            p.set("operation", "sum");
            const int layer = addLayer(name, "Eltwise", p, {*a, *b});
            sources[out] = {activation(layer, op.options.activation, name), 0};
            return std::nullopt;
        }
        case TfliteOp::Pad: {
            const auto x = from(op.inputs.at(0));
            const TfliteTensor& paddings = tensor(op.inputs.at(1));
            if (!x || paddings.ints.size() != 8)
                return std::string("pads without four pairs of paddings");
            // NHWC pairs to NCHW pairs.
            const std::vector<int>& n = paddings.ints;
            // The channel pair moves from last to second place. Channels padded by 16 at the end,
            // {0,0, 0,0, 0,0, 0,16}, become {0,0, 0,16, 0,0, 0,0}.
            const int nchw[8] = {n[0], n[1], n[6], n[7], n[2], n[3], n[4], n[5]};
            cv::dnn::LayerParams p;
            p.set("paddings", cv::dnn::DictValue::arrayInt(nchw, 8));
            sources[out] = {addLayer(name, "Padding", p, {*x}), 0};
            return std::nullopt;
        }
        case TfliteOp::PRelu: {
            const auto x = from(op.inputs.at(0));
            const std::vector<float>* alpha = constant(op.inputs.at(1));
            if (!x || !alpha)
                return std::string("a PReLU needs constant slopes");
            cv::dnn::LayerParams p;
            // The slopes are flattened into one row whatever shape the model gives them, and
            // cloned so that the layer owns them.
            p.blobs = {
                cv::Mat(1, int(alpha->size()), CV_32F, const_cast<float*>(alpha->data())).clone()};
            sources[out] = {addLayer(name, "PReLU", p, {*x}), 0};
            return std::nullopt;
        }
        case TfliteOp::Logistic: {
            const auto x = from(op.inputs.at(0));
            if (!x)
                return std::string("a logistic of no layer");
            cv::dnn::LayerParams p;
            sources[out] = {addLayer(name, "Sigmoid", p, {*x}), 0};
            return std::nullopt;
        }
        case TfliteOp::AveragePool2D: {
            cv::dnn::LayerParams p;
            setWindow(p, op.options, op.options.filterH, op.options.filterW);
            p.set("pool", "ave");
            // Only pixels inside the picture count towards the mean: a 3 x 3 window with one
            // column in the padding divides by 6, not 9.
            p.set("ave_pool_padded_area", false);
            return plain(op, name, "Pooling", p);
        }
        case TfliteOp::Relu:
            // Relu and HardSwish carry none of the option tables that set an activation, so
            // plain() adds no second layer after them.
            return plain(op, name, "ReLU");
        case TfliteOp::HardSwish:
            return plain(op, name, "HardSwish");
        case TfliteOp::Mul:
            return mul(op, name);
        case TfliteOp::ResizeBilinear:
            return resize(op, name);
        case TfliteOp::StridedSlice:
            return slice(op);
        case TfliteOp::Custom:
            return custom(op, name);
        case TfliteOp::Reshape: {
            // The models' reshapes only regroup a 1 x 1 x 1 x N result (N values, or N / k
            // points of k): the data stays as it is.
            const auto x = from(op.inputs.at(0));
            if (!x)
                return std::string("reshapes no layer");
            // Sharing the source is right only while height and width are 1. With larger ones, the
            // values lie in NCHW order in the network and a true reshape of NHWC data would order
            // them differently.
            sources[out] = *x;
            return std::nullopt;
        }
        }
        return "operator code " + std::to_string(op.code) + " is not supported";
    }

    // Held by reference, so the graph must outlive the Builder; buildNet uses the Builder up
    // within one call.
    const TfliteGraph& graph;
    TfliteNet net;
    // Tensor number to the layer output that holds it. Constants are absent, which is how the
    // operators tell the two apart.
    std::map<int, Source> sources;
    // Tensor number to float values, for the outputs of Dequantize operators.
    std::map<int, std::vector<float>> dequantized;
};

} // namespace

std::variant<TfliteNet, std::string> buildNet(const TfliteGraph& graph) {
    // Has to run before the network is built, because OpenCV finds the custom layers by the type
    // names registered here.
    registerTfliteLayers();
    // Catches both OpenCV's exceptions and the out_of_range of the at() calls, so callers see
    // failures as text.
    try {
        return Builder(graph).build();
    } catch (const std::exception& e) {
        return std::string("the network could not be built: ") + e.what();
    }
}

std::variant<TfliteNet, std::string> loadNet(const std::string& modelFile, const std::string& what,
                                             const std::vector<std::string>& outputs) {
    struct stat st {};
    if (::stat(modelFile.c_str(), &st) != 0)
        return "the " + what + " is missing (" + modelFile +
               "); scripts/fetch-face-model.sh installs it";
    // A directory or a pipe passes stat, so it is turned away before the stream tries to open it.
    if (!S_ISREG(st.st_mode))
        return "the " + what + " cannot be read: " + modelFile + " is not a regular file";
    std::ifstream file(modelFile, std::ios::binary);
    if (!file)
        return "the " + what + " cannot be read: " + modelFile + " cannot be opened";
    // Reads the whole file into memory. An empty file gives an empty vector, which readTflite
    // refuses by its length.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    auto graph = readTflite(bytes);
    if (auto* error = std::get_if<std::string>(&graph))
        return "the " + what + " cannot be read: " + *error;
    if (!outputs.empty()) {
        // The cut takes the graph by value, so it is moved in and the result, graph or error,
        // replaces it. With no names given, the model's own outputs stay.
        graph = cutToOutputs(std::move(std::get<TfliteGraph>(graph)), outputs);
        if (auto* error = std::get_if<std::string>(&graph))
            return "the " + what + " cannot be read: " + *error;
    }
    auto built = buildNet(std::get<TfliteGraph>(graph));
    if (auto* error = std::get_if<std::string>(&built))
        return "the " + what + " cannot be run: " + *error;
    // The parsed graph is dropped on return, which is why the builder copies weights into blobs
    // that own their data.
    return built;
}

} // namespace kalvora::vision
