// Photo opening, marker dragging and start-up, measured side by side with their references.

#include "Kalvorum.h"
#include "LandmarkRectangle.h"
#include "Loupe.h"
#include "PhotoFrame.h"
#include "PhotoLoader.h"
#include "SelectionPoint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTabWidget>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

using namespace kalvora;

namespace {

const QString Photo48MP = QDir::temp().filePath("kalvora-bench-48mp.jpg");
const QString Photo108MP = QDir::temp().filePath("kalvora-bench-108mp.jpg");

/** A JPEG with the smooth shading and fine grain of a camera photo. */
void ensureCameraPhoto(const QString& path, int width, int height) {
    if (QFile::exists(path))
        return;
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = grain(random);
            line[x] =
                qRgb(std::clamp(120 + x / 80 + g, 0, 255), std::clamp(90 + y / 60 + g, 0, 255),
                     std::clamp(70 + (x + y) / 140 + g, 0, 255));
        }
    }
    QImageWriter writer(path + ".part", "jpeg");
    writer.setQuality(92);
    if (!writer.write(image) || !QFile::rename(path + ".part", path))
        std::abort();
}

void ensure48MegapixelPhoto() {
    ensureCameraPhoto(Photo48MP, 8000, 6000);
}

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return 0;
}

/** Resets the peak resident size, so that a later peak belongs to what ran since. */
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

constexpr QRectF UserFrame{8, 8, 257, 321};

// From the file to the scaled pixmap the frame paints from.
void BM_OpenPhoto(benchmark::State& state) {
    ensure48MegapixelPhoto();
    PhotoFrame frame("Image1", UserFrame, nullptr);
    QImage canvas(561, 377, QImage::Format_ARGB32_Premultiplied);
    long peakGrowth = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const long before = statusKilobytes("VmRSS:");
        const LoadedPhoto photo = loadPhoto(Photo48MP, frame.neededPixels(Loupe::Zoom, 1));
        if (photo.image.isNull())
            state.SkipWithError(photo.error.toUtf8().constData());
        frame.setPicture(photo.image, photo.pictureSize);
        QPainter painter(&canvas);
        frame.paint(painter);
        painter.end();
        peakGrowth = std::max(peakGrowth, statusKilobytes("VmHWM:") - before);
    }
    state.counters["peak_growth_MB"] = double(peakGrowth) / 1024;
}
BENCHMARK(BM_OpenPhoto)->Name("BM_OpenPhoto/48MP")->Unit(benchmark::kMillisecond)->UseRealTime();

// The least work a decoder can do for this display size.
void BM_Djpeg(benchmark::State& state) {
    ensure48MegapixelPhoto();
    const std::string command =
        "djpeg -scale 1/8 -outfile /dev/null '" + Photo48MP.toStdString() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("djpeg failed (package libjpeg-turbo-progs)");
}
BENCHMARK(BM_Djpeg)->Name("BM_DjpegScale1of8/48MP")->Unit(benchmark::kMillisecond)->UseRealTime();

const QString Progressive48MP = QDir::temp().filePath("kalvora-bench-48mp-progressive.jpg");

// Two 48 MP progressive JPEGs opened at once, as from the command line: the time for both and
// the peak memory they add.
void BM_OpenTwoProgressive(benchmark::State& state) {
    ensure48MegapixelPhoto();
    if (!QFile::exists(Progressive48MP)) {
        QImageWriter writer(Progressive48MP + ".part", "jpeg");
        writer.setQuality(92);
        writer.setProgressiveScanWrite(true);
        QImageReader whole(Photo48MP);
        whole.setAllocationLimit(0);
        if (!writer.write(whole.read()) ||
            !QFile::rename(Progressive48MP + ".part", Progressive48MP))
            std::abort();
    }
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    long peakGrowth = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const long before = statusKilobytes("VmRSS:");
        const QSize need = PhotoFrame("Image1", UserFrame, nullptr).neededPixels(Loupe::Zoom, 1);
        auto first = QtConcurrent::run(&pool, loadPhoto, Progressive48MP, need);
        auto second = QtConcurrent::run(&pool, loadPhoto, Progressive48MP, need);
        if (first.result().image.isNull() || second.result().image.isNull())
            state.SkipWithError("no decode");
        peakGrowth = std::max(peakGrowth, statusKilobytes("VmHWM:") - before);
    }
    state.counters["peak_growth_MB"] = double(peakGrowth) / 1024;
}
BENCHMARK(BM_OpenTwoProgressive)
    ->Name("BM_OpenTwoProgressive/48MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DjpegTwoProgressive(benchmark::State& state) {
    const std::string one =
        "djpeg -scale 1/8 -outfile /dev/null '" + Progressive48MP.toStdString() + "'";
    for (auto _ : state)
        if (std::system((one + " && " + one).c_str()) != 0)
            state.SkipWithError("djpeg failed (package libjpeg-turbo-progs)");
}
BENCHMARK(BM_DjpegTwoProgressive)
    ->Name("BM_DjpegScale1of8/TwoProgressive48MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/** Opens a photo into a frame as the window does, and waits for it. */
void openInto(TTipuNustatymas& window, const char* frameName, const QString& file) {
    auto* frame = window.findChild<PhotoFrame*>(frameName);
    window.openPhoto(frame, file);
    while (window.isLoadingPhotos())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/** Lets the view's sharper decodes of the photo arrive. */
void settleDetail(LandmarkRectangle* rectangle) {
    QElapsedTimer waited;
    waited.start();
    // The view asks for them once it has rested a moment.
    while (waited.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    do {
        QThread::msleep(20);
        QApplication::processEvents();
    } while (waited.elapsed() < 5000 &&
             std::any_of(rectangle->photoFrames().begin(), rectangle->photoFrames().end(),
                         [](const PhotoFrame* f) { return f->isDecodingDetail(); }));
    QApplication::processEvents();
}

// One step of a marker drag, including the repaint of the rectangle, at a zoom.
void dragSteps(benchmark::State& state, bool withPhoto, double zoom) {
    TTipuNustatymas window;
    window.show();
    auto* rectangle = window.findChild<LandmarkRectangle*>("Rectangle1");
    if (withPhoto) {
        ensure48MegapixelPhoto();
        openInto(window, "Image1", Photo48MP);
    }
    SelectionPoint* marker = rectangle->markers()[14];
    marker->setPosition({140, 170});
    rectangle->zoomAt(zoom, rectangle->view().toView(marker->position()));
    settleDetail(rectangle);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Over the user's photo, back and forth, one screen pixel a step.
        const double unit = 1 / rectangle->view().scale();
        marker->setPosition({float(140 + unit * (step % 40)), float(170 + unit * (step % 17))});
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}
void BM_DragStep48MP(benchmark::State& state) {
    dragSteps(state, true, double(state.range(0)));
}
void BM_DragStepNoPhoto(benchmark::State& state) {
    dragSteps(state, false, 1);
}
BENCHMARK(BM_DragStep48MP)
    ->Name("BM_DragStep/48MP/zoom")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepNoPhoto)->Name("BM_DragStep/NoPhoto")->Unit(benchmark::kMicrosecond);

// One wheel notch at a zoom, in and out in turn, to the repainted rectangle; the sharper decode
// that follows a new zoom runs in the background and is measured below.
void BM_ZoomStep48MP(benchmark::State& state) {
    ensure48MegapixelPhoto();
    TTipuNustatymas window;
    window.show();
    openInto(window, "Image1", Photo48MP);
    auto* rectangle = window.findChild<LandmarkRectangle*>("Rectangle1");
    const QPointF at(136, 160);
    rectangle->zoomAt(double(state.range(0)), at);
    settleDetail(rectangle);
    int step = 0;
    for (auto _ : state) {
        const int notch = ++step % 2 ? 120 : -120;
        QWheelEvent wheel(at, rectangle->mapToGlobal(at), {}, QPoint(0, notch), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(rectangle, &wheel);
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}
BENCHMARK(BM_ZoomStep48MP)
    ->Name("BM_ZoomStep/48MP/zoom")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);

// The background decode of the part of a 48 MP photo that an 8x view shows.
void BM_DetailDecode48MP(benchmark::State& state) {
    ensure48MegapixelPhoto();
    // A 561 x 377 view at 8x shows 70 x 47 units: 2180 x 1470 pixels of this photo, at 1/4.
    const QRect region(3000, 2000, 2180, 1470);
    for (auto _ : state)
        if (loadPhotoRegion(Photo48MP, region, region.size() / 4 + QSize(1, 1)).isNull())
            state.SkipWithError("no decode");
}
BENCHMARK(BM_DetailDecode48MP)
    ->Name("BM_DetailDecode/48MP/8x")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole program's peak memory with two 108 MP photos open, zoomed to 16x and panned across
// each, every view's sharp decode waited for.
void BM_PeakMemoryTwo108MPAt16x(benchmark::State& state) {
    ensureCameraPhoto(Photo108MP, 12000, 9000);
    for (auto _ : state) {
        resetPeakMemory();
        TTipuNustatymas window;
        window.resize(1280, 1000);
        window.show();
        openInto(window, "Image1", Photo108MP);
        openInto(window, "Image4", Photo108MP);
        auto* tabs = window.findChild<QTabWidget*>("TabControl1");
        for (int tab = 0; tab < 2; ++tab) {
            tabs->setCurrentIndex(tab);
            window.toggleLargeView();
            auto* rectangle =
                window.findChild<LandmarkRectangle*>(tab == 0 ? "Rectangle1" : "Rectangle2");
            QApplication::processEvents();
            rectangle->zoomAt(16, rectangle->view().toView(QPointF(20, 20)));
            for (int across = 0; across < 6; ++across) {
                settleDetail(rectangle);
                rectangle->panBy(QPointF(-rectangle->width() * 0.9, -rectangle->height() * 0.3));
            }
            settleDetail(rectangle);
            window.toggleLargeView();
        }
    }
    state.counters["peak_MB"] = double(statusKilobytes("VmHWM:")) / 1024;
}
BENCHMARK(BM_PeakMemoryTwo108MPAt16x)
    ->Name("BM_PeakMemory/Two108MP/16x")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void startToFirstPaint(benchmark::State& state, const char* probe, const QString& photos = {}) {
    const std::string command = std::string("QT_QPA_PLATFORM='") + OFFSCREEN_PLATFORM + "' " +
                                probe + " " + photos.toStdString() + " 2>/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the probe did not paint");
}
void BM_StartToFirstPaint(benchmark::State& state) {
    startToFirstPaint(state, KALVORA_PROBE);
}
// With two 108 MP photos named on the command line, decoding while the window comes up.
void BM_StartToFirstPaintTwo108MP(benchmark::State& state) {
    ensureCameraPhoto(Photo108MP, 12000, 9000);
    startToFirstPaint(state, KALVORA_PROBE, "'" + Photo108MP + "' '" + Photo108MP + "'");
}
void BM_BareWindowStartToFirstPaint(benchmark::State& state) {
    startToFirstPaint(state, BARE_PROBE);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstPaintTwo108MP)
    ->Name("BM_StartToFirstPaint/Two108MP")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BareWindowStartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    // An offscreen desktop of 1920 x 1080, so that the window has its full size.
    qputenv("QT_QPA_PLATFORM", OFFSCREEN_PLATFORM);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
