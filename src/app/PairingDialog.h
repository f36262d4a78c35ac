#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QWidget;

namespace kalvora {

/** «Составить пары»: the user picks a front and a side photo among `photos` (whose names pair
 *  with nothing) for each subject; the pairs made, none when cancelled. */
std::vector<std::pair<QString, QString>> pairPhotosDialog(QWidget* parent,
                                                          const QStringList& photos);

} // namespace kalvora
