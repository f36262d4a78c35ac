// Automatic placement: the model's load, one mesh pass, and a 12 MP photo to its 28 front
// landmarks (decode, face box, two passes, mapping), on one core.

#include "photo/PhotoLoader.h"
#include "vision/FaceMesh.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

using namespace kalvora;

namespace {

const char* const Cascade = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml";
const QString Portrait = QString(KALVORA_TEST_PHOTOS) + "/grace_hopper.jpg";
const QString Portrait12MP = QDir::temp().filePath("kalvora-bench-portrait-12mp.jpg");

std::optional<vision::FaceMesh> loadMesh(benchmark::State& state) {
    auto loaded = vision::FaceMesh::load(KALVORA_FACE_MODEL, Cascade);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        state.SkipWithError(error->c_str());
        return std::nullopt;
    }
    return std::move(std::get<vision::FaceMesh>(loaded));
}

cv::Mat asMat(const QImage& rgb) {
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                   size_t(rgb.bytesPerLine()));
}

void BM_LoadFaceModel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadMesh(state));
}
BENCHMARK(BM_LoadFaceModel)->Unit(benchmark::kMillisecond);

// One pass of the model on a 192 x 192 crop.
void BM_FaceMesh(benchmark::State& state) {
    auto mesh = loadMesh(state);
    if (!mesh)
        return;
    const QImage crop = QImage(Portrait).convertToFormat(QImage::Format_RGB888).scaled(192, 192);
    if (crop.isNull()) {
        state.SkipWithError("the test portrait is not installed");
        return;
    }
    const cv::Mat picture = asMat(crop);
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->runCrop(picture));
}
BENCHMARK(BM_FaceMesh)->Unit(benchmark::kMillisecond);

// The portrait enlarged to 12 MP, from its file to the 28 front landmarks.
void BM_AutoPlace12MP(benchmark::State& state) {
    auto mesh = loadMesh(state);
    if (!mesh)
        return;
    if (!QFile::exists(Portrait12MP)) {
        const QImage portrait(Portrait);
        if (portrait.isNull()) {
            state.SkipWithError("the test portrait is not installed");
            return;
        }
        QImageWriter(Portrait12MP, "jpeg")
            .write(portrait.scaled(3464, 4060, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    for (auto _ : state) {
        const LoadedPhoto photo = loadPhoto(Portrait12MP, {1600, 1600});
        const QImage rgb = photo.image.convertToFormat(QImage::Format_RGB888);
        const cv::Mat picture = asMat(rgb);
        const auto found = mesh->find(picture);
        if (!found) {
            state.SkipWithError("no face found");
            return;
        }
        benchmark::DoNotOptimize(vision::frontLandmarksFromMesh(*found, picture));
    }
}
BENCHMARK(BM_AutoPlace12MP)
    ->Name("BM_AutoPlace/12MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    cv::setNumThreads(1); // the goal is for one core
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
