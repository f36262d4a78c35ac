#pragma once

#include "Session.h"
#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"

#include <QJsonObject>

#include <string_view>

namespace kalvora {

/** Each view's scale, where one is set. */
struct Scales {
    std::optional<Scale> front;
    std::optional<Scale> side;
};

/** A session's scales: each view's own, the side's maybe the front's. */
Scales scalesOf(const Session& session);

/** A determination as JSON: every value label's text, the measurements by their stable names
 *  (with their millimetre twins and the scales, null where a view has no scale), the grades,
 *  the ranking and the banner, and why there is no ranking. What kalvora-cli prints and what a
 *  session file keeps as its last result. */
QJsonObject resultToJson(const Evaluation& evaluation, std::string_view decimalSeparator,
                         const Scales& scales = {});

/** How sure a determination is, as kalvora-cli prints it: `grades` (each grade's share of the
 *  draws that give its shown category, keyed as `grades` is), `winner` (the share of draws in
 *  which the shown winner wins; null without a ranking), `scores` (each genotype's 5 % and 95 %
 *  score) and `draws`. */
QJsonObject certaintyToJson(const Certainty& certainty);

/** Each landmark's placement uncertainty in a session, front and side. */
std::pair<FrontSigmas, SideSigmas> sigmasOf(const Session& session);

/** How sure a session's determination is, from its landmarks' own uncertainties. */
Certainty certaintyOf(const Session& session, int draws = CertaintyDraws);

/** The grades fewer than SureFrom of whose draws give their shown category, space
 *  separated ("tNP tAI"); what a table's `uncertain_grades` column holds. */
std::string uncertainGrades(const Certainty& certainty);

} // namespace kalvora
