#include "Ranking.h"

#include "Rules.h"

#include <utility>

namespace kalvora {

namespace {
const std::string BannerGap(BannerGapLength, ' ');
}

Ranking rankGenotypes(const FeatureGrades& grades) {
    Ranking rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {0, GenotypeTable[i].genotype, genotypeScore(GenotypeTable[i], grades)};

    // Selection sort on the score, strictly greater wins: the swaps decide the order of equal
    // scores on lower places, and users compare their tables across versions.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].score > rows[best].score)
                best = j;
        std::swap(rows[i], rows[best]);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].place = static_cast<int>(i) + 1;
    return rows;
}

std::string winnerBanner(const Ranking& ranking) {
    return std::string(WinnerBannerText) + std::string(ranking[0].genotype) + BannerGap;
}

std::string zeroHeadLengthBanner() {
    return std::string(ZeroHeadLengthText) + BannerGap;
}

} // namespace kalvora
