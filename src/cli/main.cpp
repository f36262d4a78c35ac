#include "Cli.h"
#include "report/Report.h"

#include <QFile>
#include <QGuiApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // A PDF report needs fonts and pictures: only then a GUI application, without a display.
    const bool drawing = argc > 1 && QByteArray(argv[1]) == "export";
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(drawing ? new QGuiApplication(argc, argv)
                                                        : new QCoreApplication(argc, argv));
    kalvora::cli::pdfWriter = [](const kalvora::Session& session, const QString& fileName) {
        return kalvora::writeReportPdf(kalvora::reportContent(session, "."), fileName);
    };
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return kalvora::cli::run(app->arguments().mid(1), in, out, err);
}
