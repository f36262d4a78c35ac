/*
 * Checks the path from TensorFlow Lite model bytes to a runnable OpenCV network, and the face
 * landmarks found with it. A tiny graph built in memory with FlatBuffers gives the reader and the
 * network builder known answers: its bytes go through readTflite, the resulting graph through
 * buildNet, and the output is compared with a plain loop. The remaining tests load an installed
 * face model and a portrait, and skip themselves when these are absent. readTflite, buildNet and
 * FaceMesh::load each return a variant holding either the result or an error string, so the tests
 * check which one they hold before going on.
 */
#include "vision/TfliteModel.h"
#include "vision/FaceMesh.h"
#include "vision/TfliteNet.h"

#include "tflite_generated.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace kalvora::vision {
namespace {

namespace fb = kalvora::tflite;

// Packs a float into the 16 bits of an IEEE half. There is no rounding and no range check, so the
// exponent must fit a normal half, as the comment below requires. Example: -1.25 has sign 0x8000,
// rebiased exponent 15 (0x3C00) and fraction 0x100, giving 0xBD00.
uint16_t half(float value) {
    // Exact for the values used here: zero, and normal numbers with at most 10 bits of fraction.
    if (value == 0)
        return 0;
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules.
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // Takes off the float's exponent bias of 127 and adds the half's 15: 0.5 is stored with 126
    // and becomes 14, which gives 0x3800.
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    // A float has 23 fraction bits and a half has 10, so the lowest 13 are dropped; they must be
    // zero for an exact result.
    return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits >> 13) & 0x3FF));
}

/** A one-convolution graph as a converter would write it: a float16 filter, a float32 bias. */
std::vector<uint8_t> smallConvolution() {
    flatbuffers::FlatBufferBuilder b;
    const std::vector<float> filter{0.5f, -1.25f, 2.0f, 0.0f, 1.0f, -0.75f, 3.5f, 65504.0f, 0.125f};
    std::vector<uint8_t> filterBytes;
    for (float v : filter) {
        const uint16_t h = half(v);
        // Low byte first, since model data is little-endian.
        filterBytes.push_back(uint8_t(h & 0xFF));
        filterBytes.push_back(uint8_t(h >> 8));
    }
    const float bias = 0.25f;
    std::vector<uint8_t> biasBytes(4);
    std::memcpy(biasBytes.data(), &bias, 4);
    // Tensors name their buffer by position here. Buffer 0 is empty, and the tensors that point at
    // it, input and output, thus carry no constant data.
    const std::vector<flatbuffers::Offset<fb::Buffer>> buffers{
        fb::CreateBuffer(b), fb::CreateBuffer(b, b.CreateVector(filterBytes)),
        fb::CreateBuffer(b, b.CreateVector(biasBytes))};
    // The arguments are shape, element type, buffer index and name. Type 1 is float16 and 0 is
    // float32. The filter's shape of 1 x 3 x 3 x 1 must match its nine values.
    const std::vector<flatbuffers::Offset<fb::Tensor>> tensors{
        fb::CreateTensor(b, b.CreateVector(std::vector<int>{1, 4, 4, 1}), 0, 0,
                         b.CreateString("input")),
        fb::CreateTensor(b, b.CreateVector(std::vector<int>{1, 3, 3, 1}), 1, 1,
                         b.CreateString("filter")),
        fb::CreateTensor(b, b.CreateVector(std::vector<int>{1}), 0, 2, b.CreateString("bias")),
        fb::CreateTensor(b, b.CreateVector(std::vector<int>{1, 2, 2, 1}), 0, 0,
                         b.CreateString("output")),
    };
    // Padding 0 is "same", followed by strides of 2 and activation 3, which is ReLU6. FlatBuffers
    // cannot nest tables under construction, so the options are finished before the operator that
    // refers to them.
    const auto options = fb::CreateConv2DOptions(b, 0, 2, 2, 3).Union();
    const std::vector<flatbuffers::Offset<fb::Operator>> operators{fb::CreateOperator(
        b, 0, b.CreateVector(std::vector<int>{0, 1, 2}), b.CreateVector(std::vector<int>{3}),
        fb::BuiltinOptions_Conv2DOptions, options)};
    const auto graph =
        fb::CreateSubGraph(b, b.CreateVector(tensors), b.CreateVector(std::vector<int>{0}),
                           b.CreateVector(std::vector<int>{3}), b.CreateVector(operators));
    const std::vector<flatbuffers::Offset<fb::OperatorCode>> codes{
        fb::CreateOperatorCode(b, 3, 0, 1, 3)};
    b.Finish(fb::CreateModel(b, 3, b.CreateVector(codes),
                             b.CreateVector(std::vector<flatbuffers::Offset<fb::SubGraph>>{graph}),
                             0, b.CreateVector(buffers)),
             fb::ModelIdentifier());
    // The builder owns its memory and frees it on return, so the finished bytes are copied out.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

TEST(TfliteModel, ReadsAHandMadeGraphExactly) {
    const auto read = readTflite(smallConvolution());
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // holds the string; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<TfliteGraph>(read)) << std::get<std::string>(read);
    const TfliteGraph& g = std::get<TfliteGraph>(read);
    ASSERT_EQ(g.tensors.size(), 4u);
    EXPECT_EQ(g.tensors[0].shape, (std::vector<int>{1, 4, 4, 1}));
    EXPECT_FALSE(g.tensors[0].isConstant());
    // Exact comparison is right here because each filter value fits a half without loss.
    EXPECT_EQ(g.tensors[1].values,
              (std::vector<float>{0.5f, -1.25f, 2.0f, 0.0f, 1.0f, -0.75f, 3.5f, 65504.0f, 0.125f}));
    EXPECT_EQ(g.tensors[2].values, std::vector<float>{0.25f});
    ASSERT_EQ(g.operators.size(), 1u);
    const TfliteOperator& conv = g.operators[0];
    EXPECT_EQ(conv.code, int(TfliteOp::Conv2D));
    EXPECT_EQ(conv.inputs, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(conv.options.samePadding);
    EXPECT_EQ(conv.options.strideW, 2);
    EXPECT_EQ(conv.options.activation, 3);
    EXPECT_EQ(g.inputs, std::vector<int>{0});
    EXPECT_EQ(g.outputs, std::vector<int>{3});
}

TEST(TfliteModel, RefusesWhatIsNoModelOrIsDamaged) {
    std::vector<uint8_t> bytes = smallConvolution();
    EXPECT_TRUE(std::holds_alternative<std::string>(readTflite({})));
    EXPECT_TRUE(std::holds_alternative<std::string>(
        readTflite(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)))));
    std::vector<uint8_t> other = bytes;
    // Bytes 0 to 3 hold the root offset and 4 to 7 the identifier, so this changes nothing but the
    // identifier.
    other[4] = 'X'; // the identifier
    EXPECT_TRUE(std::holds_alternative<std::string>(readTflite(other)));
    // Every single damaged byte is refused or read; never a crash.
    for (std::size_t i = 8; i < bytes.size(); ++i) {
        // A fresh copy each time, so that damage does not pile up.
        std::vector<uint8_t> damaged = bytes;
        // XOR with a nonzero mask changes the byte whatever its value was.
        damaged[i] ^= 0xA5;
        (void)readTflite(damaged);
    }
}

TEST(TfliteModel, HalvesBecomeFloats) {
    EXPECT_EQ(halfToFloat(0x0000), 0.0f);
    EXPECT_EQ(halfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(halfToFloat(0xC000), -2.0f);
    EXPECT_EQ(halfToFloat(0x3800), 0.5f);
    // The largest finite half: exponent 30 and a full fraction, (1 + 1023/1024) * 2^15.
    EXPECT_EQ(halfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24)); // the smallest subnormal
    EXPECT_TRUE(std::isinf(halfToFloat(0x7C00)));
}

TEST(TfliteModel, TheFaceMeshModelIsWhatPlacementExpects) {
    std::ifstream file(KALVORA_FACE_MODEL, std::ios::binary);
    if (!file)
        GTEST_SKIP() << "the face model is not installed (scripts/fetch-face-model.sh)";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto read = readTflite(bytes);
    ASSERT_TRUE(std::holds_alternative<TfliteGraph>(read)) << std::get<std::string>(read);
    const TfliteGraph& g = std::get<TfliteGraph>(read);
    ASSERT_EQ(g.inputs.size(), 1u);
    EXPECT_EQ(g.tensors[std::size_t(g.inputs[0])].shape, (std::vector<int>{1, 192, 192, 3}));
    // 468 points of three coordinates, and the face-presence score.
    std::multiset<int> outputSizes;
    for (int index : g.outputs) {
        int size = 1;
        for (int d : g.tensors[std::size_t(index)].shape)
            size *= d;
        // A multiset keeps equal sizes apart, so a count of 1 below means exactly one output of
        // that size.
        outputSizes.insert(size);
    }
    EXPECT_TRUE(outputSizes.count(1404) == 1 && outputSizes.count(1) == 1);
    // Only the operators the runtime is built for; every Dequantize reads float16 constants.
    const std::set<int> known{
        int(TfliteOp::Add),        int(TfliteOp::Conv2D),    int(TfliteOp::DepthwiseConv2D),
        int(TfliteOp::Dequantize), int(TfliteOp::MaxPool2D), int(TfliteOp::Pad),
        int(TfliteOp::PRelu),      int(TfliteOp::Reshape),   int(TfliteOp::Logistic)};
    std::map<int, int> counts;
    for (const TfliteOperator& op : g.operators) {
        ++counts[op.code];
        EXPECT_TRUE(known.count(op.code)) << "operator code " << op.code;
        if (op.code == int(TfliteOp::Dequantize)) {
            const TfliteTensor& source = g.tensors[std::size_t(op.inputs.at(0))];
            EXPECT_EQ(source.type, 1) << source.name;
            EXPECT_FALSE(source.values.empty()) << source.name;
        }
    }
    // Indexing the map yields 0 for a code that never occurred, so a missing operator fails the
    // check instead of throwing.
    EXPECT_GT(counts[int(TfliteOp::Conv2D)], 0);
    EXPECT_GT(counts[int(TfliteOp::DepthwiseConv2D)], 0);
    EXPECT_GT(counts[int(TfliteOp::PRelu)], 0);
}

// The large weight 65504 drives both upper outputs past the ReLU6 limit, so they come out as 6. In
// the lower row the filter's last row falls into the padding, so that weight drops out: lower left
// is 16.75 / 16 + 0.25 = 1.296875, lower right 6.5 / 16 + 0.25 = 0.65625.
TEST(TfliteNet, RunsAConvolutionAsWorkedOutByHand) {
    const TfliteGraph graph = std::get<TfliteGraph>(readTflite(smallConvolution()));
    auto built = buildNet(graph);
    ASSERT_TRUE(std::holds_alternative<TfliteNet>(built)) << std::get<std::string>(built);
    TfliteNet& n = std::get<TfliteNet>(built);
    // Input 1..16 row by row; a 3 x 3 filter, stride 2, "same" padding (none before, one after
    // on a 4-wide input), bias 0.25, then ReLU6.
    cv::Mat input({1, 1, 4, 4}, CV_32F);
    for (int i = 0; i < 16; ++i)
        input.ptr<float>()[i] = float(i + 1) / 16;
    n.net.setInput(input);
    const cv::Mat out = n.net.forward(n.outputs.at(0));
    ASSERT_EQ(out.total(), 4u);
    const std::vector<float>& f = graph.tensors[1].values;
    for (int oy = 0; oy < 2; ++oy)
        for (int ox = 0; ox < 2; ++ox) {
            double sum = 0.25;
            for (int ky = 0; ky < 3; ++ky)
                for (int kx = 0; kx < 3; ++kx) {
                    // Padding lies only after the data, so no offset is subtracted and only the
                    // upper bounds need a check.
                    const int y = oy * 2 + ky, x = ox * 2 + kx;
                    if (y < 4 && x < 4)
                        sum += f[std::size_t(ky * 3 + kx)] * double(y * 4 + x + 1) / 16;
                }
            const double expected = std::clamp(sum, 0.0, 6.0);
            EXPECT_NEAR(out.ptr<float>()[oy * 2 + ox], expected, 1e-4) << oy << "," << ox;
        }
}

TEST(TfliteNet, TheFaceMeshTellsAFaceFromNoFace) {
    std::ifstream file(KALVORA_FACE_MODEL, std::ios::binary);
    cv::Mat photo = cv::imread(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    if (!file || photo.empty())
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    auto built = buildNet(std::get<TfliteGraph>(readTflite(bytes)));
    ASSERT_TRUE(std::holds_alternative<TfliteNet>(built)) << std::get<std::string>(built);
    TfliteNet& n = std::get<TfliteNet>(built);
    // Runs the network on a picture and turns the one-element output into a probability with the
    // logistic function: a raw 0 gives 0.5. The result is -1, outside that range, if no output has
    // a single element.
    const auto presence = [&n](const cv::Mat& bgr) {
        cv::Mat rgb;
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        // Scales the channels to 0..1 and stretches the picture to 192 x 192 without keeping its
        // proportions.
        n.net.setInput(cv::dnn::blobFromImage(rgb, 1.0 / 255, cv::Size(192, 192)));
        std::vector<cv::Mat> outs;
        n.net.forward(outs, n.outputs);
        for (const cv::Mat& o : outs)
            if (o.total() == 1)
                return 1 / (1 + std::exp(-double(o.ptr<float>()[0])));
        return -1.0;
    };
    // The face where the cascade finds it, with room around it as the mesh expects.
    cv::CascadeClassifier cascade(
        "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml");
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Rect> faces;
    cascade.detectMultiScale(grey, faces);
    ASSERT_FALSE(faces.empty());
    const cv::Rect face = faces[0];
    // Half as wide again as the detected face, in whole pixels: a width of 80 gives a side of 120,
    // and the square starts 20 pixels left of the face.
    const int side = face.width * 3 / 2;
    // The intersection with the picture's bounds is needed because OpenCV throws on a region
    // outside the image.
    const cv::Rect crop = cv::Rect(face.x + face.width / 2 - side / 2,
                                   face.y + face.height / 2 - side / 2, side, side) &
                          cv::Rect(0, 0, photo.cols, photo.rows);
    EXPECT_GT(presence(photo(crop)), 0.9);
    EXPECT_LT(presence(cv::Mat(192, 192, CV_8UC3, cv::Scalar(128, 128, 128))), 0.1);
    EXPECT_LT(presence(photo(cv::Rect(0, 0, 120, 120))), 0.5); // the flag behind her
}

TEST(FaceMesh, FindsThePortraitsFaceAndItsLandmarksInOrder) {
    auto loaded = FaceMesh::load(
        KALVORA_FACE_MODEL, "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml");
    cv::Mat photo = cv::imread(KALVORA_TEST_PHOTOS "/grace_hopper.jpg");
    if (std::holds_alternative<std::string>(loaded) || photo.empty())
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    // imread delivers BGR; the picture is turned to RGB before the mesh and the landmarks are
    // taken from it.
    cv::cvtColor(photo, photo, cv::COLOR_BGR2RGB);
    FaceMesh& faceMesh = std::get<FaceMesh>(loaded);
    const std::optional<Mesh> mesh = faceMesh.find(photo);
    // Must stop the test on failure, since the mesh is dereferenced below.
    ASSERT_TRUE(mesh.has_value());
    EXPECT_GT(mesh->presence, 0.9);
    // Indices start at 0 while the P numbers start at 1, so p[8] is P9.
    const auto p = frontLandmarksFromMesh(*mesh, photo);
    // The face of this 512 x 600 portrait lies within x 150..370, y 100..350.
    for (const cv::Point2f& q : p)
        EXPECT_TRUE(q.x > 150 && q.x < 370 && q.y > 100 && q.y < 350) << q;
    // Left and right as in the picture; top to bottom: hairline, brows, eyes, nose, lips, chin.
    EXPECT_LT(p[8].x, p[9].x);   // P9 outer left eye corner, P10 inner
    EXPECT_LT(p[9].x, p[10].x);  // P11 inner right
    EXPECT_LT(p[10].x, p[11].x); // P12 outer right
    EXPECT_LT(p[2].y, p[4].y);   // hairline above the brow
    EXPECT_LT(p[4].y, p[8].y);   // brow above the eye
    EXPECT_LT(p[8].y, p[14].y);  // eye above the base of the nose
    EXPECT_LT(p[14].y, p[24].y); // nose above the upper lip
    EXPECT_LT(p[24].y, p[25].y); // upper lip above the lower
    EXPECT_LT(p[25].y, p[3].y);  // lips above the chin
    // No face in the flag: nothing is found.
    EXPECT_FALSE(faceMesh.find(photo(cv::Rect(0, 0, 140, 300)).clone()).has_value());
}

} // namespace
} // namespace kalvora::vision
