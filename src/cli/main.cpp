#include "Cli.h"
#include "report/Report.h"
#include "session/Process.h"
#include "session/SafeFile.h"

#include <QFile>
#include <QGuiApplication>

#include <opencv2/core/utils/logger.hpp>

#include <cstdio>
#include <memory>

namespace {

/** The command line says one line per fault and nothing else on standard error: what the image
 *  libraries would add of their own (a PNG's colour profile, a JPEG's extra bytes) is dropped,
 *  and only a library's fatal message is let through, on one escaped line. */
void keepStandardErrorOurs(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(kalvora::escapedControls(message)));
}

} // namespace

int main(int argc, char* argv[]) {
    kalvora::protectUsersFiles();
    kalvora::removeTemporariesOnSignals();
    qInstallMessageHandler(keepStandardErrorOurs);
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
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
