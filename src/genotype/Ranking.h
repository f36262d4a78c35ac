#pragma once

#include "Grades.h"
#include "landmarks/Translatable.h"

#include <array>
#include <string>
#include <string_view>

namespace kalvora {

/** One row of the result table. */
struct RankedGenotype {
    int place = 0;             ///< 1 to 7
    std::string_view genotype; ///< display text
    double score = 0;

    friend bool operator==(const RankedGenotype&, const RankedGenotype&) = default;
};

/** The seven genotypes, best first. */
using Ranking = std::array<RankedGenotype, 7>;

/** Scores the seven genotypes and sorts them best first. Among equal scores the one earliest in
 *  table order wins; lower places among equal scores are what the selection sort's swaps leave,
 *  as the program has always listed them. */
Ranking rankGenotypes(const FeatureGrades& grades);

/** The banner announcing the winner, with 20 blanks that separate its end from its beginning as
 *  it scrolls. */
std::string winnerBanner(const Ranking& ranking);

/** The banner when no determination could be made because a head length is zero. */
std::string zeroHeadLengthBanner();

/** The headers of the result grid's three columns. */
inline constexpr std::array<std::string_view, 3> RankingHeaders{
    KALVORA_TR_NOOP("kalvora::core", "Но.:"), KALVORA_TR_NOOP("kalvora::core", "Генотип"),
    KALVORA_TR_NOOP("kalvora::core", "Проценты %")};

/** The banners' words: the winner's name follows the first; 20 blanks follow either. */
inline constexpr std::string_view WinnerBannerText =
    KALVORA_TR_NOOP("kalvora::core", "Определен генотип ");
inline constexpr std::string_view ZeroHeadLengthText =
    KALVORA_TR_NOOP("kalvora::core", "Определение невозможно: длина головы равна нулю");
inline constexpr std::size_t BannerGapLength = 20;

} // namespace kalvora
