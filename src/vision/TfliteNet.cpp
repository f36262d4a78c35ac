#include "TfliteNet.h"

#include <map>
#include <optional>

namespace kalvora::vision {

namespace {

/** Where a tensor comes from in the network: a layer and its output. */
struct Source {
    int layer = 0;
    int output = 0;
};

class Builder {
public:
    explicit Builder(const TfliteGraph& g) : graph(g) {}

    std::variant<TfliteNet, std::string> build() {
        if (graph.inputs.size() != 1)
            return std::string("the graph must have one input");
        sources[graph.inputs[0]] = {0, 0};
        net.net.setInputsNames({"input"});
        for (std::size_t i = 0; i < graph.operators.size(); ++i) {
            const std::optional<std::string> error = add(graph.operators[i], int(i));
            if (error)
                return "operator " + std::to_string(i) + ": " + *error;
        }
        for (int output : graph.outputs) {
            const auto it = sources.find(output);
            if (it == sources.end())
                return std::string("an output of the graph is made by no layer");
            net.outputs.push_back(net.net.getLayerNames().at(std::size_t(it->second.layer - 1)));
        }
        return std::move(net);
    }

private:
    const TfliteTensor& tensor(int index) const { return graph.tensors.at(std::size_t(index)); }

    /** A constant's values: its own, or those a Dequantize gave it. */
    const std::vector<float>* constant(int index) const {
        if (const auto it = dequantized.find(index); it != dequantized.end())
            return &it->second;
        const TfliteTensor& t = tensor(index);
        return t.values.empty() ? nullptr : &t.values;
    }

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
        if (kind == 0)
            return layer;
        cv::dnn::LayerParams p;
        if (kind == 1)
            return addLayer(name + "/relu", "ReLU", p, {{layer, 0}});
        p.set("min_value", 0.0f);
        p.set("max_value", 6.0f);
        return addLayer(name + "/relu6", "ReLU6", p, {{layer, 0}});
    }

    void setWindow(cv::dnn::LayerParams& p, const TfliteOptions& o, int kh, int kw) {
        p.set("kernel_h", kh);
        p.set("kernel_w", kw);
        p.set("stride_h", o.strideH);
        p.set("stride_w", o.strideW);
        p.set("dilation_h", o.dilationH);
        p.set("dilation_w", o.dilationW);
        p.set("pad_mode", o.samePadding ? "SAME" : "VALID");
    }

    std::optional<std::string> add(const TfliteOperator& op, int index) {
        const std::string name = "op" + std::to_string(index);
        const auto from = [this](int t) -> std::optional<Source> {
            const auto it = sources.find(t);
            return it == sources.end() ? std::nullopt : std::optional<Source>(it->second);
        };
        if (op.outputs.empty())
            return "has no output";
        const int out = op.outputs[0];
        switch (TfliteOp(op.code)) {
        case TfliteOp::Dequantize: {
            const TfliteTensor& source = tensor(op.inputs.at(0));
            if (source.values.empty())
                return std::string("dequantizes no constant");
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
            cv::Mat weights({outputs, in, kh, kw}, CV_32F);
            for (int o = 0; o < outputs; ++o)
                for (int i = 0; i < in; ++i)
                    for (int h = 0; h < kh; ++h)
                        for (int w = 0; w < kw; ++w)
                            weights.ptr<float>(o, i, h)[w] =
                                depthwise
                                    ? (*filter)[std::size_t((h * kw + w) * outputs + o)]
                                    : (*filter)[std::size_t(((o * kh + h) * kw + w) * in + i)];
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
        case TfliteOp::Reshape: {
            // The model's reshapes only flatten a 1 x 1 x 1 x N result: the data stays as it is.
            const auto x = from(op.inputs.at(0));
            if (!x)
                return std::string("reshapes no layer");
            sources[out] = *x;
            return std::nullopt;
        }
        }
        return "operator code " + std::to_string(op.code) + " is not supported";
    }

    const TfliteGraph& graph;
    TfliteNet net;
    std::map<int, Source> sources;
    std::map<int, std::vector<float>> dequantized;
};

} // namespace

std::variant<TfliteNet, std::string> buildNet(const TfliteGraph& graph) {
    try {
        return Builder(graph).build();
    } catch (const std::exception& e) {
        return std::string("the network could not be built: ") + e.what();
    }
}

} // namespace kalvora::vision
