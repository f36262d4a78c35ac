#include "Apie1.h"
#include "Kalvorum.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kalvora");

    kalvora::TTipuNustatymas TipuNustatymas;
    // Created hidden after the main window; shown from its menu, and it does not keep the
    // program running once the main window is closed.
    kalvora::TApie Apie(&TipuNustatymas);
    Apie.setAttribute(Qt::WA_QuitOnClose, false);
    TipuNustatymas.setAboutWindow(&Apie);

    TipuNustatymas.show();
    return app.exec();
}
