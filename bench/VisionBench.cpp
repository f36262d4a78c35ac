// Automatic placement: the models' loads, one mesh pass, a 12 MP portrait to its 28 front
// landmarks and a 12 MP profile to its 17 side landmarks, from the file as the window does it
// (decode, the model's load, face box or silhouette, mapping into the frame), on one core.

#include "AutoPlace.h"
#include "SampleFace.h"
#include "vision/FaceMesh.h"
#include "vision/Person.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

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

// The attention mesh (the iris points), the face detector and the person segmentation, read
// and built.
void BM_LoadIrisModel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vision::loadNet(KALVORA_IRIS_MODEL, "iris model"));
}
BENCHMARK(BM_LoadIrisModel)->Unit(benchmark::kMillisecond);

void BM_LoadDetectorModel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vision::FaceDetector::load(KALVORA_DETECTOR_MODEL));
}
BENCHMARK(BM_LoadDetectorModel)->Unit(benchmark::kMillisecond);

void BM_LoadPersonModel(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vision::PersonModel::load(KALVORA_PERSON_MODEL));
}
BENCHMARK(BM_LoadPersonModel)->Unit(benchmark::kMillisecond);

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

/** Times placing a 12 MP photo from its file, as the window's button does. `without` names a
 *  model's variable (KALVORA_IRIS_MODEL, KALVORA_PERSON_MODEL) to time placement as it is
 *  where that model is not installed. */
void placeFromFile(benchmark::State& state, const QString& file, PlacedView view,
                   const char* without = nullptr) {
    struct Missing {
        const char* variable;
        explicit Missing(const char* v) : variable(v) {
            if (variable)
                qputenv(variable, "/nonexistent/model.tflite");
        }
        ~Missing() {
            if (variable)
                qunsetenv(variable);
        }
    } missing(without);
    const FrameGeometry frame{{8, 8, 257, 321}, {}};
    for (auto _ : state) {
        const AutoPlacement placed = autoPlaceFile(file, frame, view);
        if (placed.outcome != AutoPlacement::Outcome::Placed) {
            state.SkipWithError(placed.detail.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(placed.units.data());
    }
}

// The portrait enlarged to 12 MP, from its file to the 28 front landmarks.
void BM_AutoPlace12MP(benchmark::State& state) {
    if (!QFile::exists(Portrait12MP)) {
        const QImage portrait(Portrait);
        if (portrait.isNull()) {
            state.SkipWithError("the test portrait is not installed");
            return;
        }
        QImageWriter(Portrait12MP, "jpeg")
            .write(portrait.scaled(3464, 4060, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    placeFromFile(state, Portrait12MP, PlacedView::Front);
}
BENCHMARK(BM_AutoPlace12MP)
    ->Name("BM_AutoPlace/12MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same without the attention mesh: placement as it was before the iris points.
void BM_AutoPlace12MPWithoutIris(benchmark::State& state) {
    if (!QFile::exists(Portrait12MP)) {
        state.SkipWithError("run BM_AutoPlace/12MP first: it writes the photo");
        return;
    }
    placeFromFile(state, Portrait12MP, PlacedView::Front, "KALVORA_IRIS_MODEL");
}
BENCHMARK(BM_AutoPlace12MPWithoutIris)
    ->Name("BM_AutoPlace/12MP/withoutIrisModel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same portrait turned by 30 degrees in the picture, as a selfie taken askew: the face is
// found only on a turned copy.
void BM_AutoPlace12MPTurned30(benchmark::State& state) {
    const QString turned = QDir::temp().filePath("kalvora-bench-portrait-12mp-turned30.jpg");
    if (!QFile::exists(turned)) {
        const QImage portrait(Portrait);
        if (portrait.isNull()) {
            state.SkipWithError("the test portrait is not installed");
            return;
        }
        const QImage large =
            portrait.scaled(3464, 4060, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage picture(large.size(), QImage::Format_RGB32);
        picture.fill(large.pixel(0, 0));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(large.width() / 2.0, large.height() / 2.0);
        painter.rotate(30);
        painter.translate(-large.width() / 2.0, -large.height() / 2.0);
        painter.drawImage(0, 0, large);
        painter.end();
        QImageWriter(turned, "jpeg").write(picture);
    }
    placeFromFile(state, turned, PlacedView::Front);
}
BENCHMARK(BM_AutoPlace12MPTurned30)
    ->Name("BM_AutoPlace/12MP/turned30")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sample profile drawn at 12 MP, from its file to the 17 side landmarks.
void BM_SidePlace12MP(benchmark::State& state) {
    const QString profile = QDir::temp().filePath("kalvora-bench-profile-12mp.jpg");
    if (!QFile::exists(profile))
        QImageWriter(profile, "jpeg").write(sampleface::sidePicture(QSize(3168, 3840)));
    placeFromFile(state, profile, PlacedView::Side);
}
BENCHMARK(BM_SidePlace12MP)
    ->Name("BM_SidePlace/12MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same without the person model: the silhouette from GrabCut alone, as before it.
void BM_SidePlace12MPWithoutPerson(benchmark::State& state) {
    const QString profile = QDir::temp().filePath("kalvora-bench-profile-12mp.jpg");
    if (!QFile::exists(profile))
        QImageWriter(profile, "jpeg").write(sampleface::sidePicture(QSize(3168, 3840)));
    placeFromFile(state, profile, PlacedView::Side, "KALVORA_PERSON_MODEL");
}
BENCHMARK(BM_SidePlace12MPWithoutPerson)
    ->Name("BM_SidePlace/12MP/withoutPersonModel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv); // drawing the profile needs fonts and painting
    cv::setNumThreads(1);            // the goal is for one core
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
