#pragma once

#include "Disputes.h"
#include "genotype/Certainty.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>
#include <vector>

namespace kalvora {

/** Whether a result is sure: the winner and every measured grade at least `sure`. */
bool isSureResult(const Certainty& certainty, double sure = SureFrom);

/** A landmark a grade depends on, as a statement names it. */
struct Dependence {
    bool front = true;
    int index = 0;         ///< 0 for P1 / S1
    double sigma = 0;      ///< units
    bool verified = false; ///< placed or confirmed by the user as close as a check looks
};
/** For each of the eight grades (GradeTable order), the landmarks that decide it, most decisive
 *  first. */
using GradeDependences = std::array<std::vector<Dependence>, 8>;

/** Why a result is not sure, plainly, in the program's language: what it could be (two
 *  genotypes at most, with their shares) and, for each unsure grade, what it depends on — a
 *  point nobody verified («высота лба (профиль) зависит от S2 (не проверена, ±16 ед.)»), or,
 *  where every point deciding it is verified, how near its boundary it sits («… на границе
 *  категорий, 0,3 ед. от неё»). A shown winner that wins fewer draws than another is told as
 *  such; points kept against the program's evidence that decide it are named («S8 оставлена
 *  вопреки программе; там, где её находит программа, — Хасмира»). Empty for a sure result. The
 * window, the report and the certainty window all say it. */
QString unsureStatement(const Certainty& certainty, const GradeDependences& dependences = {},
                        const Disputes& disputes = {});

/** What an unsure result could be, as its statement names it: the two genotypes that win most
 *  often (5 % of the draws or more), and where only one does, the next most frequent winner
 *  when any draw has it. */
std::vector<Alternative> namedAlternatives(const Certainty& certainty);

/** «Кестора — надёжно 96 %» for a sure winner, «Кестора — не надёжно: 23 %» otherwise; a
 *  winner sure only if disputed points stand right is told so (disputedStatement). */
QString winnerCertaintyText(const Certainty& certainty, const Disputes& disputes = {});

/** A result sure only if points kept against the program's evidence stand where the user put
 *  them: «Кестора — надёжно, если S8 там, где вы её поставили; иначе Хасмира» (the winner with
 *  those points where the program has them, when it is another). */
QString disputedStatement(const Certainty& certainty, const Disputes& disputes);

} // namespace kalvora
