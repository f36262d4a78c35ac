// Automatic placement: the models' loads, one mesh pass, a 12 MP portrait to its 28 front
// landmarks and a 12 MP profile to its 17 side landmarks, from the file as the window does it
// (decode, the model's load, face box or silhouette, mapping into the frame), on one core; and a
// study: a folder of sessions listed first and again, a folder of pairs placed on two cores.

#include "AutoPlace.h"
#include "SampleFace.h"
#include "study/Study.h"
#include "study/StudyPlacement.h"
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

#include <unistd.h>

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

// --- A study ------------------------------------------------------------------------------

/** The process's peak resident memory since `resetPeakMemory`, in MiB (Linux). */
double peakMemoryMiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}
void resetPeakMemory() {
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

/** A folder of `count` sessions of faces each a little different (no two the same certainty
 *  work), written once and kept in the temporary folder for later runs. */
QString studyOfSessions(int count) {
    const QString folder = QDir::temp().filePath(QString("kalvora-bench-study-%1").arg(count));
    QDir dir(folder);
    if (dir.exists() && int(dir.entryList({"*.kalvora"}, QDir::Files).size()) == count)
        return folder;
    dir.mkpath(".");
    for (int n = 0; n < count; ++n) {
        Session s = Session::blank();
        for (ViewRecord* view : {&s.front, &s.side})
            for (std::size_t i = 0; i < view->landmarks.size(); ++i) {
                LandmarkRecord& l = view->landmarks[i];
                l.units.X += float(((n * 7 + int(i) * 13) % 11) - 5) * 0.4f;
                l.units.Y += float(((n * 5 + int(i) * 3) % 9) - 4) * 0.4f;
                l.state = MarkerState::Estimated;
                l.sigma = 1.5;
            }
        s.subject.id = QString("S%1").arg(n);
        writeSessionFile(s, dir.filePath(QString("subject%1.kalvora").arg(n)));
    }
    return folder;
}

const QString StudyIndexFile = QDir::temp().filePath("kalvora-bench-study-index.sqlite");

void removeStudyIndex() {
    for (const char* part : {"", "-wal", "-shm"})
        QFile::remove(StudyIndexFile + part);
}

// A folder of sessions listed for the first time: every session read, summed up (certainty and
// all) on both cores and kept in a new index.
void BM_StudyOpenFirst(benchmark::State& state) {
    const QString folder = studyOfSessions(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        removeStudyIndex();
        state.ResumeTiming();
        const Study study = readStudy(folder, StudyIndexFile);
        if (study.read != state.range(0))
            state.SkipWithError("not every session was read");
    }
}
BENCHMARK(BM_StudyOpenFirst)
    ->Name("BM_StudyOpen/first")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same folder listed again: from the index (the goal: 1 s or less for 10 000 sessions).
void BM_StudyOpenWarm(benchmark::State& state) {
    const QString folder = studyOfSessions(int(state.range(0)));
    readStudy(folder, StudyIndexFile); // the index filled, as after the first reading
    for (auto _ : state) {
        const Study study = readStudy(folder, StudyIndexFile);
        if (study.fromIndex != state.range(0))
            state.SkipWithError("the index did not give every row");
    }
}
BENCHMARK(BM_StudyOpenWarm)
    ->Name("BM_StudyOpen/warm")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Placement for all: a folder of 100 pairs of 12 MP photos (the portrait and the profile above,
// linked 100 times), placed two photos at a time and each session written; pairs a second and
// the peak memory of the run.
void BM_StudyPlace(benchmark::State& state) {
    const QString profile = QDir::temp().filePath("kalvora-bench-profile-12mp.jpg");
    if (!QFile::exists(profile))
        QImageWriter(profile, "jpeg").write(sampleface::sidePicture(QSize(3168, 3840)));
    if (!QFile::exists(Portrait12MP)) {
        state.SkipWithError("run BM_AutoPlace/12MP first: it writes the portrait");
        return;
    }
    const int count = int(state.range(0));
    const QString folder = QDir::temp().filePath("kalvora-bench-study-pairs");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<StudyRow> pairs;
    for (int n = 0; n < count; ++n) {
        const QString name = QString("subject%1").arg(n);
        const QString front = folder + "/" + name + "_front.jpg";
        const QString side = folder + "/" + name + "_side.jpg";
        if (::link(QFile::encodeName(Portrait12MP), QFile::encodeName(front)) != 0 ||
            ::link(QFile::encodeName(profile), QFile::encodeName(side)) != 0) {
            state.SkipWithError("cannot link the photos");
            return;
        }
        pairs.push_back(photoPairRow(name, front, side));
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& f : QDir(folder).entryList({"*.kalvora"}, QDir::Files))
            QFile::remove(folder + "/" + f);
        resetPeakMemory();
        state.ResumeTiming();
        int placed = 0;
        placeStudyPairs(pairs, ".", nullptr, [&placed](const StudyRow& row) {
            placed += row.state == StudyState::AutoPlaced;
        });
        peak = std::max(peak, peakMemoryMiB());
        if (placed != count)
            state.SkipWithError("not every pair was placed");
    }
    state.counters["pairs_per_s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_StudyPlace)
    ->Name("BM_StudyPlace/12MP")
    ->Arg(100)
    ->Iterations(1)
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
