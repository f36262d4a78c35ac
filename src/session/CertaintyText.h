#pragma once

#include "genotype/Certainty.h"

#include <QString>

namespace kalvora {

/** Whether a result is sure: the winner and every measured grade at least `sure`. */
bool isSureResult(const Certainty& certainty, double sure = SureFrom);

/** Why a result is not sure, plainly, in the program's language: what it could be and which
 *  grades sit near a boundary, how near — «Кестора или Хасмира: высота лба (профиль) на границе
 *  категорий, 0,3 ед. от неё». A shown winner that wins fewer draws than another is told as
 *  such. Empty for a sure result. The window, the report and the certainty window all say it. */
QString unsureStatement(const Certainty& certainty);

} // namespace kalvora
