/*
 * Adds to OpenCV's DNN module six layers, and works out the matrix that ties three of them
 * together. The layers become known by their type names once registerTfliteLayers has run, so that
 * call must come before a network using them is built. LandmarksToTransformLayer hands mesh points
 * to transformMatrix and puts out a row-major 4 x 4 matrix from crop pixels to the points'
 * coordinates. TransformTensorLayer and TransformLandmarksLayer take a matrix of that layout as
 * their second input, to sample features or move points. readTransformMatrixOptions decodes the
 * matrix's options from FlexBuffers bytes and refuses incomplete ones.
 */
#include "TfliteLayers.h"

#include <flatbuffers/flexbuffers.h>

#include <cmath>
#include <mutex>

namespace kalvora::vision {

namespace {

using Shapes = std::vector<cv::dnn::MatShape>;

/** What every layer here shares: one output, made anew (never in place). */
class OwnLayer : public cv::dnn::Layer {
public:
    // setParamsFrom keeps the layer's blobs, which the layers with weights or a constant read
    // later as `blobs`.
    explicit OwnLayer(const cv::dnn::LayerParams& params) { setParamsFrom(params); }

protected:
    // The Mats returned are headers over the network's own buffers, so writing through their
    // pointers fills the real output. Assigning a new Mat to one of them would leave the network's
    // buffer untouched.
    static std::vector<cv::Mat> mats(cv::InputArrayOfArrays arrays) {
        std::vector<cv::Mat> m;
        arrays.getMatVector(m);
        return m;
    }
};

/** A layer whose output is shaped as its first input. */
class SameShapeLayer : public OwnLayer {
public:
    using OwnLayer::OwnLayer;
    // Returning false tells OpenCV that the output may not share the input's memory; the layers
    // below rely on this where they write output before they have finished reading input.
    bool getMemoryShapes(const Shapes& inputs, int, Shapes& outputs, Shapes&) const override {
        outputs = {inputs.at(0)};
        return false;
    }
};

/** a × b where b is as large as a, or holds one value per channel (NCHW, as the network keeps
 *  pictures): a squeeze-and-excite block's scaling. */
class ChannelProductLayer : public SameShapeLayer {
public:
    using SameShapeLayer::SameShapeLayer;
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        const std::vector<cv::Mat> inputs = mats(in);
        std::vector<cv::Mat> outputs = mats(out);
        multiply(inputs.at(0), inputs.at(1), outputs.at(0));
    }
    // Static, so that ConstantProductLayer can pass a blob as `b`. All three hold floats in one
    // unbroken run, and `result` must already have as many values as `a`.
    static void multiply(const cv::Mat& a, const cv::Mat& b, cv::Mat& result) {
        const float* x = a.ptr<float>();
        const float* y = b.ptr<float>();
        float* r = result.ptr<float>();
        const std::size_t total = a.total(), factors = b.total();
        // Equal sizes are settled first, so a `b` as large as `a` is matched value by value and
        // not taken as one factor per channel.
        if (factors == total || factors == 1) {
            for (std::size_t i = 0; i < total; ++i)
                r[i] = x[i] * y[factors == 1 ? 0 : i];
            return;
        }
        const std::size_t channels = a.dims > 1 ? std::size_t(a.size[1]) : 1;
        // The number of values in one channel of one picture. For 2 x 3 x 2 x 2, total is 24 and
        // plane is 24 / (3 * 2) = 4.
        const std::size_t plane = total / std::max<std::size_t>(1, channels * a.size[0]);
        // With that shape, i = 5 gives 5 / 4 = 1, the second channel; i = 12, the second picture's
        // first value, gives 3 % 3 = 0, the first channel again. The last remainder keeps the
        // index within `b` when it has fewer values than there are channels.
        for (std::size_t i = 0; i < total; ++i)
            r[i] = x[i] * y[(i / plane) % channels % factors];
    }
};

/** a × a constant (its first blob): one value, one per channel, or one per element. */
class ConstantProductLayer : public SameShapeLayer {
public:
    using SameShapeLayer::SameShapeLayer;
    // The factor is not an input but a blob stored with the layer, so one input is enough;
    // multiply picks among the three sizes of constant.
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        std::vector<cv::Mat> outputs = mats(out);
        ChannelProductLayer::multiply(mats(in).at(0), blobs.at(0), outputs.at(0));
    }
};

/** A transposed convolution with bias, filter OHWI and bias in the blobs; each input pixel
 *  spreads its filter over the output at `stride` steps. */
class TransposeConvLayer : public OwnLayer {
public:
    // The output's size is given and not worked out from the input, since with a stride above 1
    // several output sizes fit the same input.
    explicit TransposeConvLayer(const cv::dnn::LayerParams& p)
        : OwnLayer(p), stride(p.get<int>("stride")), same(p.get<bool>("same")),
          height(p.get<int>("out_h")), width(p.get<int>("out_w")) {}
    bool getMemoryShapes(const Shapes& inputs, int, Shapes& outputs, Shapes&) const override {
        outputs = {{inputs.at(0)[0], blobs.at(0).size[0], height, width}};
        return false;
    }
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        const cv::Mat x = mats(in).at(0);
        std::vector<cv::Mat> outputs = mats(out);
        cv::Mat& y = outputs.at(0);
        const cv::Mat& w = blobs.at(0); // O x kH x kW x I, flat
        const int outs = w.size[0], kh = w.size[1], kw = w.size[2], ins = w.size[3];
        const int inH = x.size[2], inW = x.size[3];
        // The overhang of the spread filters beyond the wanted height, halved to centre the
        // output. For 4 input rows, stride 2, filter height 4 and output height 8 it is (6 + 4 -
        // 8) / 2 = 1. With filter height 3 the overhang of 1 halves to 0, and the odd row falls
        // off the bottom.
        const int padTop = same ? std::max(0, ((inH - 1) * stride + kh - height) / 2) : 0;
        const int padLeft = same ? std::max(0, ((inW - 1) * stride + kw - width) / 2) : 0;
        const float* filter = w.ptr<float>();
        const float* bias = blobs.at(1).ptr<float>();
        float* o = y.ptr<float>();
        // The bias goes in first because the loops below add to what is there; it also replaces
        // whatever the buffer held before.
        for (int c = 0; c < outs; ++c)
            std::fill(o + std::size_t(c) * height * width, o + std::size_t(c + 1) * height * width,
                      bias[c]);
        const float* input = x.ptr<float>();
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < ins; ++i)
                for (int r = 0; r < inH; ++r)
                    for (int q = 0; q < inW; ++q) {
                        const float v = input[(std::size_t(i) * inH + r) * inW + q];
                        for (int a = 0; a < kh; ++a) {
                            // The output row this filter row lands on. With padTop 1 and stride 2,
                            // r = 0 and a = 0 give -1, which is cut off.
                            const int oy = r * stride + a - padTop;
                            if (oy < 0 || oy >= height)
                                continue;
                            for (int b = 0; b < kw; ++b) {
                                const int ox = q * stride + b - padLeft;
                                // Neighbouring input pixels overlap where the filter is larger
                                // than the stride, so their shares are summed. The filter is
                                // stored with the input channel varying fastest, hence `* ins +
                                // i`.
                                if (ox >= 0 && ox < width)
                                    o[(std::size_t(c) * height + oy) * width + ox] +=
                                        v * filter[((std::size_t(c) * kh + a) * kw + b) * ins + i];
                            }
                        }
                    }
    }

private:
    int stride;
    bool same;
    int height, width;
};

/** The crop's transform from the mesh's points (see transformMatrix). */
class LandmarksToTransformLayer : public OwnLayer {
public:
    // The indices are taken as they come; transformMatrix clamps them to the points there are.
    explicit LandmarksToTransformLayer(const cv::dnn::LayerParams& p) : OwnLayer(p) {
        const cv::dnn::DictValue& subset = p.get("subset");
        for (int i = 0; i < subset.size(); ++i)
            options.subset.push_back(subset.get<int>(i));
        options.leftRotation = p.get<int>("left");
        options.rightRotation = p.get<int>("right");
        options.targetRotation = p.get<float>("rotation");
        options.outputWidth = p.get<int>("out_w");
        options.outputHeight = p.get<int>("out_h");
        options.scaleX = p.get<float>("scale_x");
        options.scaleY = p.get<float>("scale_y");
    }
    // The 16 values are the matrix row by row, whatever the number of points.
    bool getMemoryShapes(const Shapes&, int, Shapes& outputs, Shapes&) const override {
        outputs = {{1, 16, 1, 1}};
        return false;
    }
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        // Each point is x, y, z, so 30 values make 10 points.
        const cv::Mat points = mats(in).at(0);
        std::vector<cv::Mat> outputs = mats(out);
        const std::vector<float> m =
            transformMatrix(options, points.ptr<float>(), int(points.total() / 3));
        std::copy(m.begin(), m.end(), outputs.at(0).ptr<float>());
    }

private:
    TransformMatrixOptions options;
};

/** The features sampled bilinearly on a crop that the matrix takes to them (its first two
 *  rows), the crop's pixels read at their centres; nothing (0) outside the features. */
class TransformTensorLayer : public OwnLayer {
public:
    explicit TransformTensorLayer(const cv::dnn::LayerParams& p)
        : OwnLayer(p), height(p.get<int>("out_h")), width(p.get<int>("out_w")) {}
    bool getMemoryShapes(const Shapes& inputs, int, Shapes& outputs, Shapes&) const override {
        outputs = {{1, inputs.at(0)[1], height, width}};
        return false;
    }
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        const std::vector<cv::Mat> inputs = mats(in);
        std::vector<cv::Mat> outputs = mats(out);
        const cv::Mat& x = inputs.at(0);
        const float* m = inputs.at(1).ptr<float>();
        const int channels = x.size[1], inH = x.size[2], inW = x.size[3];
        // Pixel centres: the matrix is for corners, so shift by half a pixel on both sides.
        const float mx = m[3] + 0.5f * (m[0] + m[1]) - 0.5f;
        // For a scale of 2 with no turn or shift this gives 0.5 * 2 - 0.5 = 0.5: crop pixel 0
        // covers feature pixels 0 and 1 and reads midway between them.
        const float my = m[7] + 0.5f * (m[4] + m[5]) - 0.5f;
        const float* input = x.ptr<float>();
        float* o = outputs.at(0).ptr<float>();
        const std::size_t plane = std::size_t(height) * width, inPlane = std::size_t(inH) * inW;
        // Guards the neighbours fetched below. At tx = inW - 1 exactly, fx + 1 is past the row's
        // end; it reads as 0 and has weight 0, so the edge pixel comes out whole.
        const auto read = [&](int c, int r, int q) {
            return r < 0 || q < 0 || r >= inH || q >= inW
                       ? 0.0f
                       : input[c * inPlane + std::size_t(r) * inW + q];
        };
        for (int r = 0; r < height; ++r)
            for (int q = 0; q < width; ++q) {
                const float tx = m[0] * q + m[1] * r + mx, ty = m[4] * q + m[5] * r + my;
                // Decided on the sampling point itself, so a point just past the outermost pixel
                // centres gives 0 at once and does not fade out.
                const bool outside = tx < 0 || tx > inW - 1 || ty < 0 || ty > inH - 1;
                const int fx = int(std::floor(tx)), fy = int(std::floor(ty));
                // The weights of the right and lower neighbours: at tx = 2.25, pixel 3 counts for
                // 0.25 and pixel 2 for 0.75.
                const float right = tx - fx, lower = ty - fy;
                for (int c = 0; c < channels; ++c) {
                    float value = 0;
                    if (!outside) {
                        const float upperRow =
                            (1 - right) * read(c, fy, fx) + right * read(c, fy, fx + 1);
                        const float lowerRow =
                            (1 - right) * read(c, fy + 1, fx) + right * read(c, fy + 1, fx + 1);
                        value = lower * lowerRow + (1 - lower) * upperRow;
                    }
                    o[c * plane + std::size_t(r) * width + q] = value;
                }
            }
    }

private:
    int height, width;
};

/** Points (x, y, or x, y, z with z kept) moved by a matrix's first two rows. */
class TransformLandmarksLayer : public SameShapeLayer {
public:
    explicit TransformLandmarksLayer(const cv::dnn::LayerParams& p)
        : SameShapeLayer(p), dimensions(p.get<int>("dimensions")) {}
    void forward(cv::InputArrayOfArrays in, cv::OutputArrayOfArrays out,
                 cv::OutputArrayOfArrays) override {
        const std::vector<cv::Mat> inputs = mats(in);
        std::vector<cv::Mat> outputs = mats(out);
        const float* p = inputs.at(0).ptr<float>();
        const float* m = inputs.at(1).ptr<float>();
        float* o = outputs.at(0).ptr<float>();
        const std::size_t total = inputs.at(0).total();
        // Copies everything first, which is how z comes through unchanged; the loop then
        // overwrites x and y.
        std::copy(p, p + total, o);
        // `dimensions` is the step from point to point, and `i + 1 < total` keeps a trailing
        // single value from being read as a pair.
        for (std::size_t i = 0; i + 1 < total; i += std::size_t(dimensions)) {
            o[i] = m[0] * p[i] + m[1] * p[i + 1] + m[3];
            // Needs the old x from `p`, as o[i] already holds the moved one; sharing one buffer
            // would spoil y. The matrix's z column is not used.
            o[i + 1] = m[4] * p[i] + m[5] * p[i + 1] + m[7];
        }
    }

private:
    int dimensions;
};

// The factory takes a plain function for each type name; each instance of this template is one.
template <typename L> cv::Ptr<cv::dnn::Layer> make(cv::dnn::LayerParams& params) {
    return cv::makePtr<L>(params);
}

/** A 4 x 4 row-major product. */
std::vector<float> product(const std::vector<float>& a, const std::vector<float>& b) {
    // Built apart from the operands, so a caller may assign the result back to `a`. Applied to a
    // point, the product does `b` first, then `a`.
    std::vector<float> r(16, 0.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[std::size_t(i * 4 + j)] += a[std::size_t(i * 4 + k)] * b[std::size_t(k * 4 + j)];
    return r;
}

// Takes x to a * x + b * y + c and y to d * x + e * y + f, leaving z alone. The shifts land at
// indices 3 and 7, where the layers above read them.
std::vector<float> affine(float a, float b, float c, float d, float e, float f) {
    return {a, b, 0, c, d, e, 0, f, 0, 0, 1, 0, 0, 0, 0, 1};
}

} // namespace

void registerTfliteLayers() {
    // The factory is shared by the whole process, so the registrations run once however often this
    // is called; a thread arriving meanwhile waits until they are done.
    static std::once_flag once;
    std::call_once(once, [] {
        using F = cv::dnn::LayerFactory;
        F::registerLayer(layer::ChannelProduct, make<ChannelProductLayer>);
        F::registerLayer(layer::ConstantProduct, make<ConstantProductLayer>);
        F::registerLayer(layer::TransposeConv, make<TransposeConvLayer>);
        F::registerLayer(layer::LandmarksToTransform, make<LandmarksToTransformLayer>);
        F::registerLayer(layer::TransformTensor, make<TransformTensorLayer>);
        F::registerLayer(layer::TransformLandmarks, make<TransformLandmarksLayer>);
    });
}

std::optional<TransformMatrixOptions>
readTransformMatrixOptions(const std::vector<uint8_t>& bytes) {
    // Checked before GetRoot, which follows offsets inside the bytes without testing them.
    if (bytes.empty() || !flexbuffers::VerifyBuffer(bytes.data(), bytes.size()))
        return std::nullopt;
    const flexbuffers::Reference root = flexbuffers::GetRoot(bytes.data(), bytes.size());
    if (!root.IsMap())
        return std::nullopt;
    const flexbuffers::Map map = root.AsMap();
    // A missing key would read as 0 further down, which could not be told from a real index 0, so
    // it is refused here.
    for (const char* key :
         {"subset_idxs", "left_rotation_idx", "right_rotation_idx", "target_rotation_radians",
          "output_width", "output_height", "scale_x", "scale_y"})
        if (map[key].IsNull())
            return std::nullopt;
    TransformMatrixOptions o;
    // A value that is not a typed vector reads as an empty one, which the last check turns away.
    const flexbuffers::TypedVector subset = map["subset_idxs"].AsTypedVector();
    for (std::size_t i = 0; i < subset.size(); ++i)
        o.subset.push_back(subset[i].AsInt32());
    // {5, 7, 9} becomes {5, 7, 9, 9}. The repeat does not change the extent transformMatrix takes,
    // and an empty list, being even, does not reach back().
    if (o.subset.size() % 2 != 0) // an odd one out pairs with itself
        o.subset.push_back(o.subset.back());
    o.leftRotation = map["left_rotation_idx"].AsInt32();
    o.rightRotation = map["right_rotation_idx"].AsInt32();
    o.targetRotation = map["target_rotation_radians"].AsFloat();
    o.outputWidth = map["output_width"].AsInt32();
    o.outputHeight = map["output_height"].AsInt32();
    o.scaleX = map["scale_x"].AsFloat();
    o.scaleY = map["scale_y"].AsFloat();
    // The sizes are divisors in transformMatrix, and an empty subset has no extent. Indices that
    // are too high pass, since the number of points is not known yet.
    if (o.subset.empty() || o.outputWidth <= 0 || o.outputHeight <= 0 || o.leftRotation < 0 ||
        o.rightRotation < 0)
        return std::nullopt;
    return o;
}

std::vector<float> transformMatrix(const TransformMatrixOptions& o, const float* points,
                                   int pointCount) {
    // Falls back to the identity; past this point the clamp below has a valid range and the
    // divisions a nonzero divisor.
    if (pointCount <= 0 || o.outputWidth <= 0 || o.outputHeight <= 0)
        return affine(1, 0, 0, 0, 1, 0);
    const auto at = [&](int i) {
        const int k = std::clamp(i, 0, pointCount - 1);
        return cv::Point2f(points[3 * k], points[3 * k + 1]);
    };
    // Turned so that the line between the two rotation points lies at the target angle, the
    // crop covers the subset's extent, centred on it.
    const cv::Point2f left = at(o.leftRotation), right = at(o.rightRotation);
    // A line from (0, 0) to (10, 10) lies at 45 degrees, so a target of 0 gives a turn of -45
    // degrees. Coinciding points count as angle 0.
    const float turn = o.targetRotation - std::atan2(right.y - left.y, right.x - left.x);
    const float c = std::cos(turn), s = std::sin(turn);
    // Start values that the first point replaces, whatever its coordinates.
    cv::Point2f low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    for (int i : o.subset) {
        const cv::Point2f p = at(i);
        const cv::Point2f q(c * p.x - s * p.y, s * p.x + c * p.y);
        low = {std::min(low.x, q.x), std::min(low.y, q.y)};
        high = {std::max(high.x, q.x), std::max(high.y, q.y)};
    }
    const cv::Point2f mid = (low + high) / 2;
    // The middle was found among the turned points, so it is turned back by the inverse rotation
    // to lie in the points' own coordinates.
    const cv::Point2f centre(c * mid.x + s * mid.y, -s * mid.x + c * mid.y);
    // Point units per crop pixel: an extent of 40 at scale 1.5 over 16 pixels gives 60 / 16 =
    // 3.75.
    const float sx = o.scaleX * (high.x - low.x) / float(o.outputWidth);
    const float sy = o.scaleY * (high.y - low.y) / float(o.outputHeight);
    // The factors act on a crop pixel from the last to the first: centre, scale, turn back, move
    // to the subset's centre. Another order would scale or turn about the wrong point.
    std::vector<float> t = affine(1, 0, centre.x, 0, 1, centre.y);
    t = product(t, affine(c, s, 0, -s, c, 0)); // turned back by -turn
    t = product(t, affine(sx, 0, 0, 0, sy, 0));
    // With 16 x 16 pixels and 3.75 units each, pixel corner (0, 0) becomes (-8, -8), then (-30,
    // -30) before the turn, while (8, 8) ends on the centre.
    return product(t, affine(1, 0, -o.outputWidth / 2.0f, 0, 1, -o.outputHeight / 2.0f));
}

} // namespace kalvora::vision
