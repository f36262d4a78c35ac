#pragma once

#include "Evaluation.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kalvora {

/** How uncertain each landmark's place is: the standard deviation of its placement, in units,
 *  the same on x and on y. 0 for an exact place (the sample face). */
using FrontSigmas = std::array<double, FrontLandmarkCount>;
using SideSigmas = std::array<double, SideLandmarkCount>;

/** A genotype that wins in at least this share of the draws is a possible result. */
inline constexpr double AlternativeFrom = 0.05;
/** How sure one of the eight grades is. */
struct GradeCertainty {
    std::string_view name;       ///< "tKD" …, as GradeTable names it
    CategoryCode shown = -1;     ///< the category of the landmarks as they stand
    double share = 1;            ///< of the draws, those that give the shown category
    std::array<int, 3> counts{}; ///< draws giving each category
    /** How far the shown value stands from the boundary it is nearest; none for a grade a zero
     *  head length leaves unmade. */
    std::optional<GradeMargin> margin;
    /** False for a grade of a view that stands on the sample face: nothing of it was measured,
     *  and its share says nothing. */
    bool measured = true;
};

/** A genotype that wins in a part of the draws. */
struct Alternative {
    std::string_view genotype; ///< its display text, as the genotype table has it
    double share = 0;
};

/** The 5 % and 95 % points of a genotype's score over the draws. */
struct ScoreRange {
    std::string_view genotype;
    double low = 0;
    double high = 0;
};

/** How sure a determination is, from the landmarks' placement uncertainty: every grade, the
 *  winner and each genotype's score, over draws of the landmarks about where they stand. */
struct Certainty {
    std::array<GradeCertainty, 8> grades{}; ///< in GradeTable order
    std::string_view winner;                ///< the shown winner; empty without a ranking
    double winnerShare = 1;                 ///< of the draws, those in which it wins
    std::string_view runnerUp;              ///< the genotype that wins most often otherwise
    double runnerUpShare = 0;
    std::array<ScoreRange, 7> scores{}; ///< in the genotype table's order
    std::array<double, 7> winShares{};  ///< each genotype's share of wins, table order
    int draws = 0;
    bool frontUnmeasured = false; ///< every front landmark on the sample face
    bool sideUnmeasured = false;  ///< every side landmark on the sample face

    /** The genotypes that win in at least `from` of the draws, the most frequent first. */
    std::vector<Alternative> alternatives(double from = AlternativeFrom) const;
    /** Whether the shown winner wins fewer draws than another genotype does. */
    bool winnerIsNotTheMostFrequent() const;
};

/** A grade or a winner is sure when at least this share of the draws gives it: below it, every
 *  place marks it unsure, and the guided check goes on while any is. */
inline constexpr double SureFrom = 0.95;
/** The most draws one certainty takes: where a share sits near a boundary. */
inline constexpr int CertaintyDraws = 4000;

/** How a landmark's placement error is drawn: a Gaussian of its sigma, but in this share of the
 *  draws one this many times wider, as placement errors have heavier tails than a Gaussian (a
 *  point caught on the wrong edge, a slip of the hand). */
inline constexpr double FarOffShare = 0.02;
inline constexpr double FarOffScale = 3;

/** Draws the landmarks, each moved by its error (a Gaussian of its sigma, now and then a wider
 *  one: FarOffShare) and held
 *  in the rectangle as a drag is, and grades each draw as a determination does (the categories
 *  and scores alone, by the same formulas). It draws in hundreds and stops as soon as every
 *  shown share — each grade's and the winner's — is known within one point (its 95 % Wilson
 *  interval), which takes 400 draws where no draw disagrees, and `maxDraws` at the most. The
 *  draws are seeded by the input itself: the same landmarks and sigmas give the same figures
 *  every time. */
Certainty certainty(const FrontLandmarks& front, const SideLandmarks& side,
                    const FrontSigmas& frontSigma, const SideSigmas& sideSigma,
                    int maxDraws = CertaintyDraws);

/** A landmark whose uncertainty decides a grade or the winner. */
struct DecisivePoint {
    bool front = true;
    int index = 0;   ///< 0 for P1 / S1
    double drop = 0; ///< how much the share of draws that change the result falls when this
                     ///< landmark alone is made exact
};

/** What decides each uncertain result: for each of the eight grades (GradeTable order) and, last,
 *  the winner, the landmarks whose uncertainty decides it, most decisive first. Each is ranked
 *  by how far the share of draws that change that result falls when its own noise alone is
 *  removed (the same draws otherwise). Results that are certain get an empty list; where no
 *  draw changes anything, the draws stop at 400. */
std::array<std::vector<DecisivePoint>, 9>
decisivePoints(const FrontLandmarks& front, const SideLandmarks& side,
               const FrontSigmas& frontSigma, const SideSigmas& sideSigma, int draws = 1000);

} // namespace kalvora
