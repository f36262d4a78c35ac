// Starts a window and exits once its first frame is painted, so that a benchmark can time process
// start to first paint. Built twice: as the program's main window and as a bare Qt window.

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <unistd.h>

#ifdef BARE_WINDOW
#include <QLabel>
#else
#include "Apie1.h"
#include "Kalvorum.h"
#endif

namespace {
class ExitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The window paints first, its children right after in the same frame: leave when
        // the event loop comes round again.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { _exit(0); });
        return false;
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ExitOnFirstPaint exitOnPaint;
#ifdef BARE_WINDOW
    QLabel window("Kalvora");
#else
    kalvora::TTipuNustatymas window;
    kalvora::TApie about(&window);
    window.setAboutWindow(&about);
#endif
    window.installEventFilter(&exitOnPaint);
    window.show();
#ifndef BARE_WINDOW
    window.openPhotos(app.arguments().mid(1)); // as the program does with photos it is given
#endif
    return app.exec();
}
