/*
 * Turns the bytes of a TensorFlow Lite model into plain structs and, on request, trims the result
 * to chosen outputs. readTflite checks the buffer, copies out the tensors with their constants,
 * then the operators, whose tensor numbers it tests against the tensor list before storing them.
 * cutToOutputs works on that finished graph and drops operators without renumbering tensors, so
 * every index stays valid after the cut. Both return either a graph or an English error text, and
 * share no state between calls.
 */
#include "TfliteModel.h"

#include "tflite_generated.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvora::vision {

namespace {

namespace fb = kalvora::tflite;

constexpr int Float32 = 0;
constexpr int Float16 = 1;
constexpr int Int32 = 2;

// Picks the options table by its type in the FlatBuffer union: each accessor gives null unless the
// operator holds that very table. An operator with none of these tables keeps the defaults of
// TfliteOptions.
TfliteOptions optionsOf(const fb::Operator& op) {
    TfliteOptions o;
    if (const auto* c = op.builtin_options_as_Conv2DOptions()) {
        // The braces fill TfliteOptions by position, so its fields must keep their order here and
        // in the two lists below. Padding 0 is SAME in the format; the two resize flags are not
        // listed and stay false.
        o = {c->padding() == 0,
             c->stride_w(),
             c->stride_h(),
             0,
             0,
             1,
             c->dilation_w_factor(),
             c->dilation_h_factor(),
             c->fused_activation_function()};
    } else if (const auto* d = op.builtin_options_as_DepthwiseConv2DOptions()) {
        o = {d->padding() == 0,
             d->stride_w(),
             d->stride_h(),
             0,
             0,
             d->depth_multiplier(),
             d->dilation_w_factor(),
             d->dilation_h_factor(),
             d->fused_activation_function()};
    } else if (const auto* p = op.builtin_options_as_Pool2DOptions()) {
        o = {p->padding() == 0,
             p->stride_w(),
             p->stride_h(),
             p->filter_width(),
             p->filter_height(),
             1,
             1,
             1,
             p->fused_activation_function()};
    } else if (const auto* a = op.builtin_options_as_AddOptions()) {
        o.activation = a->fused_activation_function();
    } else if (const auto* m = op.builtin_options_as_MulOptions()) {
        o.activation = m->fused_activation_function();
    } else if (const auto* r = op.builtin_options_as_ResizeBilinearOptions()) {
        o.alignCorners = r->align_corners();
        o.halfPixelCentres = r->half_pixel_centers();
    }
    return o;
}

int codeOf(const fb::OperatorCode& code) {
    // Codes under 127 are kept in the old byte field too; newer ones only in the int field.
    return std::max<int>(code.deprecated_builtin_code(), code.builtin_code());
}

} // namespace

// Works on the bits with integers and ldexp. For example 0xC000 has sign 1, exponent 16 and
// mantissa 0, so 1024 × 2^-9 = 2 becomes -2.
float halfToFloat(uint16_t half) {
    const int sign = half >> 15;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    float value;
    // Exponent 0 means zero or a subnormal, which has no hidden leading bit: the mantissa counts
    // steps of 2^-24. Other finite values get the bit back through 0x400, and the 25 is the bias
    // of 15 plus the 10 mantissa bits.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? std::nanf("") : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return sign ? -value : value;
}

std::variant<TfliteGraph, std::string> readTflite(const std::vector<uint8_t>& bytes) {
    // The identifier lies in bytes 4 to 7, so the length has to be tested before it is looked at.
    if (bytes.size() < 8 || !fb::ModelBufferHasIdentifier(bytes.data()))
        return std::string("not a TensorFlow Lite model (no TFL3 identifier)");
    // FlatBuffer accessors follow offsets without checking them, so the verifier has to run before
    // the first read through the model.
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!fb::VerifyModelBuffer(verifier))
        return std::string("the model is damaged (its FlatBuffer does not verify)");
    const fb::Model* model = fb::GetModel(bytes.data());
    // Vectors may be absent from a buffer that verifies, hence these null checks before the loops
    // below dereference them.
    if (!model->subgraphs() || model->subgraphs()->size() == 0 || !model->operator_codes())
        return std::string("the model has no graph");
    const fb::SubGraph* graph = model->subgraphs()->Get(0);
    if (!graph->tensors() || !graph->operators() || !graph->inputs() || !graph->outputs())
        return std::string("the model's graph is incomplete");

    TfliteGraph result;
    const auto* buffers = model->buffers();
    for (const fb::Tensor* t : *graph->tensors()) {
        TfliteTensor tensor;
        tensor.name = t->name() ? t->name()->str() : std::string();
        if (t->shape())
            tensor.shape.assign(t->shape()->begin(), t->shape()->end());
        tensor.type = t->type();
        // Variable tensors point to an empty buffer or to none; they end up with no values and no
        // ints, which is how isConstant() tells them from constants.
        const fb::Buffer* buffer =
            buffers && t->buffer() < buffers->size() ? buffers->Get(t->buffer()) : nullptr;
        if (buffer && buffer->data() && buffer->data()->size() > 0) {
            const uint8_t* data = buffer->data()->data();
            const std::size_t size = buffer->data()->size();
            if (tensor.type == Float32) {
                // The count is rounded down to whole elements, and memcpy is used because the
                // bytes need not be aligned for float.
                tensor.values.resize(size / 4);
                std::memcpy(tensor.values.data(), data, tensor.values.size() * 4);
            } else if (tensor.type == Float16) {
                tensor.values.resize(size / 2);
                for (std::size_t i = 0; i < tensor.values.size(); ++i) {
                    uint16_t half;
                    std::memcpy(&half, data + 2 * i, 2);
                    tensor.values[i] = halfToFloat(half);
                }
            } else if (tensor.type == Int32) {
                tensor.ints.resize(size / 4);
                std::memcpy(tensor.ints.data(), data, tensor.ints.size() * 4);
            }
        }
        result.tensors.push_back(std::move(tensor));
    }
    const int tensorCount = int(result.tensors.size());
    // Appends a list of tensor numbers to out, refusing any beyond the tensor list. An absent list
    // counts as empty, and -1 is kept in its place so that the inputs after it keep their
    // positions.
    const auto indices = [tensorCount](const flatbuffers::Vector<int32_t>* list,
                                       std::vector<int>& out) {
        if (!list)
            return true;
        for (int32_t index : *list) {
            if (index < -1 || index >= tensorCount) // -1: an optional input left out
                return false;
            out.push_back(index);
        }
        return true;
    };
    for (const fb::Operator* op : *graph->operators()) {
        TfliteOperator o;
        if (op->opcode_index() >= model->operator_codes()->size())
            return std::string("an operator names an unknown operator code");
        const fb::OperatorCode& code = *model->operator_codes()->Get(op->opcode_index());
        o.code = codeOf(code);
        if (code.custom_code())
            o.custom = code.custom_code()->str();
        if (op->custom_options())
            o.customOptions.assign(op->custom_options()->begin(), op->custom_options()->end());
        if (!indices(op->inputs(), o.inputs) || !indices(op->outputs(), o.outputs))
            return std::string("an operator names a tensor the graph does not have");
        o.options = optionsOf(*op);
        result.operators.push_back(std::move(o));
    }
    if (!indices(graph->inputs(), result.inputs) || !indices(graph->outputs(), result.outputs))
        return std::string("the graph's inputs or outputs are not its tensors");
    return result;
}

std::variant<TfliteGraph, std::string> cutToOutputs(TfliteGraph graph,
                                                    const std::vector<std::string>& names) {
    std::vector<int> outputs;
    for (const std::string& name : names) {
        // Takes the first tensor of that name if several share it.
        const auto it = std::find_if(graph.tensors.begin(), graph.tensors.end(),
                                     [&name](const TfliteTensor& t) { return t.name == name; });
        if (it == graph.tensors.end())
            return "the model has no tensor " + name;
        outputs.push_back(int(it - graph.tensors.begin()));
    }
    // Backwards from the outputs: an operator is kept when a kept one (or an output) needs
    // what it makes.
    std::vector<bool> needed(graph.tensors.size(), false);
    for (int o : outputs)
        needed[std::size_t(o)] = true;
    std::vector<TfliteOperator> kept;
    // One backward pass is enough because the format lists operators in the order they run, so all
    // users of a tensor come before its maker here. If A feeds one operator making B and another
    // making C, asking for C keeps the maker of C, marks A, drops the maker of B and then keeps
    // the maker of A.
    for (auto op = graph.operators.rbegin(); op != graph.operators.rend(); ++op) {
        if (std::none_of(op->outputs.begin(), op->outputs.end(),
                         [&needed](int t) { return t >= 0 && needed[std::size_t(t)]; }))
            continue;
        for (int t : op->inputs)
            if (t >= 0)
                needed[std::size_t(t)] = true;
        kept.push_back(*op);
    }
    // The operators were gathered last to first, so they are reversed again to run in order.
    graph.operators.assign(kept.rbegin(), kept.rend());
    graph.outputs = std::move(outputs);
    return graph;
}

} // namespace kalvora::vision
