#pragma once

#include "genotype/Evaluation.h"

#include <QJsonObject>

#include <string_view>

namespace kalvora {

/** A determination as JSON: every value label's text, the measurements by their stable names,
 *  the grades, the ranking and the banner, and why there is no ranking. What kalvora-cli prints
 *  and what a session file keeps as its last result. */
QJsonObject resultToJson(const Evaluation& evaluation, std::string_view decimalSeparator);

} // namespace kalvora
