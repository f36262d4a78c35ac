#pragma once

#include <QCoreApplication>
#include <QString>

namespace kalvora {

/** The name of a step of a view's history, as the document records it: in the program's own
 *  language, marked with QT_TRANSLATE_NOOP("kalvora::steps", …) and translated where it is
 *  shown, so that Undo names in English a step made before English was chosen. */
inline QString stepName(const char* text) {
    return QString::fromUtf8(text);
}

/** A recorded step's name in the window's language. */
inline QString shownStepName(const QString& recorded) {
    return QCoreApplication::translate("kalvora::steps", recorded.toUtf8().constData());
}

} // namespace kalvora
