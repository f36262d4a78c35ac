#include "Apie1.h"
#include "Kalvorum.h"
#include "Language.h"
#include "SessionFiles.h"
#include "session/Process.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    kalvora::protectUsersFiles();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kalvora");
    QApplication::setApplicationVersion("1.5");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Kalvora: the facial genotype from a front and a profile photo.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("front", "The front photo, or a session (.kalvora), to open.",
                                 "[FRONT|SESSION");
    parser.addPositionalArgument("side", "The profile photo to open.", "[SIDE]]");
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
    TipuNustatymas.sessionFiles()->offerRecovery(); // what a crashed run left, first
    TipuNustatymas.openPhotos(parser.positionalArguments());
    return app.exec();
}
