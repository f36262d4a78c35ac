// Photo opening, marker dragging and start-up, measured side by side with their references.

#include "Kalvorum.h"
#include "LandmarkRectangle.h"
#include "Loupe.h"
#include "PhotoFrame.h"
#include "PhotoLoader.h"
#include "SelectionPoint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

using namespace kalvora;

namespace {

const QString Photo48MP = QDir::temp().filePath("kalvora-bench-48mp.jpg");

/** An 8000 x 6000 JPEG with the smooth shading and fine grain of a camera photo. */
void ensure48MegapixelPhoto() {
    if (QFile::exists(Photo48MP))
        return;
    QImage image(8000, 6000, QImage::Format_RGB32);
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
    QImageWriter writer(Photo48MP + ".part", "jpeg");
    writer.setQuality(92);
    if (!writer.write(image) || !QFile::rename(Photo48MP + ".part", Photo48MP))
        std::abort();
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

// One step of a marker drag, including the repaint of the rectangle.
void dragSteps(benchmark::State& state, bool withPhoto) {
    TTipuNustatymas window;
    window.show();
    auto* rectangle = window.findChild<LandmarkRectangle*>("Rectangle1");
    if (withPhoto) {
        ensure48MegapixelPhoto();
        auto* frame = window.findChild<PhotoFrame*>("Image1");
        const LoadedPhoto photo = loadPhoto(Photo48MP, frame->neededPixels(Loupe::Zoom, 1));
        frame->setPicture(photo.image, photo.pictureSize);
    }
    QApplication::processEvents();
    SelectionPoint* marker = rectangle->markers()[14];
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Over the user's photo, back and forth.
        marker->setPosition({120.0f + float(step % 40), 160.0f + float(step % 17)});
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}
void BM_DragStep48MP(benchmark::State& state) {
    dragSteps(state, true);
}
void BM_DragStepNoPhoto(benchmark::State& state) {
    dragSteps(state, false);
}
BENCHMARK(BM_DragStep48MP)->Name("BM_DragStep/48MP")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepNoPhoto)->Name("BM_DragStep/NoPhoto")->Unit(benchmark::kMicrosecond);

void startToFirstPaint(benchmark::State& state, const char* probe) {
    const std::string command =
        std::string("QT_QPA_PLATFORM='") + OFFSCREEN_PLATFORM + "' " + probe + " 2>/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the probe did not paint");
}
void BM_StartToFirstPaint(benchmark::State& state) {
    startToFirstPaint(state, KALVORA_PROBE);
}
void BM_BareWindowStartToFirstPaint(benchmark::State& state) {
    startToFirstPaint(state, BARE_PROBE);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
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
