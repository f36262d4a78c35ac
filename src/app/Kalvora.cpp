#include "Apie1.h"
#include "Kalvorum.h"
#include "Language.h"
#include "SessionFiles.h"
#include "StudyControl.h"
#include "session/Process.h"
#include "session/SafeFile.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

/** The command line: photos or a session to open, and the usual --help and --version. */
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Kalvora: the facial genotype from a front and a profile photo.\n\n"
        "Opens FRONT on the front tab and SIDE on the side tab, or the session SESSION "
        "(.kalvora) with its photos. Photos may be JPEG, PNG, HEIC, AVIF, WebP, TIFF, BMP or "
        "GIF.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("front", "The front photo, or a session (.kalvora), to open.",
                                 "[FRONT|SESSION");
    parser.addPositionalArgument("side", "The profile photo to open.", "[SIDE]]");
    parser.addOption(QCommandLineOption(
        "study", "Show the study window on the folder DIR: one row per subject.", "DIR"));
    // A window started by another to restore one of several works left after crashes.
    QCommandLineOption recover("recover", "Restore the work left in FILE.", "FILE");
    recover.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(recover);
}

/** Whether the command line only asks for the help or the version: answered before the window
 *  system is asked for, so that it works on a text console too. */
bool asksOnlyForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        for (const char* flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (qstrcmp(argv[i], flag) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    kalvora::protectUsersFiles();
    kalvora::removeTemporariesOnSignals();
    QCoreApplication::setApplicationName("Kalvora");
    QCoreApplication::setApplicationVersion(KALVORA_VERSION);
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication text(argc, argv);
        QCommandLineParser parser;
        describe(parser);
        parser.process(text); // prints the help or the version and ends the program
        return 0;
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    // Russian unless the system speaks English or the user chose otherwise; Qt's own dialogs and
    // menus follow, where translations are there.
    kalvora::applyLanguage(kalvora::startLanguage(), kalvora::languageChosen());

    kalvora::TTipuNustatymas TipuNustatymas;
    // Created hidden after the main window; shown from its menu, and it does not keep the
    // program running once the main window is closed.
    kalvora::TApie Apie(&TipuNustatymas);
    Apie.setAttribute(Qt::WA_QuitOnClose, false);
    TipuNustatymas.setAboutWindow(&Apie);

    TipuNustatymas.show();
    // What a crashed run left, first.
    if (parser.isSet("recover"))
        TipuNustatymas.sessionFiles()->restoreFrom(parser.value("recover"));
    else
        TipuNustatymas.sessionFiles()->offerRecovery();
    TipuNustatymas.openPhotos(parser.positionalArguments());
    if (parser.isSet("study"))
        TipuNustatymas.studyControl()->openStudy(parser.value("study"));
    return app.exec();
}
