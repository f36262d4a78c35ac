/*
 * Feeds sets of eight grades to rankGenotypes and checks the order, scores and banner that result.
 * Equal scores matter most: a tie for first goes to the earlier genotype in the table, while lower
 * ties follow the sort's swaps and may reverse table order. A stable sort would therefore break
 * these expectations.
 */
#include "genotype/Ranking.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

std::vector<std::string> orderOf(const Ranking& ranking) {
    std::vector<std::string> names;
    for (const auto& row : ranking)
        names.emplace_back(row.genotype);
    return names;
}

TEST(Ranking, WorkedExampleKeepsTheSwapOrderOfEqualScores) {
    // Кестора and Хасмира both score 50.125. Кестора is earlier in the table, yet the swaps leave
    // Хасмира third and Кестора fourth.
    const Ranking r = rankGenotypes({1, 1, 1, 0, 1, 2, 1, 1});
    EXPECT_EQ(orderOf(r), (std::vector<std::string>{"Галдена", "Сулвара", "Хасмира", "Кестора",
                                                    "Пердама", "Товила", "Мирела"}));
    const std::array<double, 7> scores{62.625, 55, 50.125, 50.125, 44, 37.75, 37.625};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r[i].place, i + 1);
        EXPECT_EQ(r[i].score, scores[i]) << "place " << i + 1;
    }
    EXPECT_EQ(winnerBanner(r), "Определен генотип Галдена" + std::string(20, ' '));
}

TEST(Ranking, AllScoresEqualKeepTableOrder) {
    // With all seven scores equal nothing is swapped, so this also pins down the table order
    // itself.
    const Ranking r = rankGenotypes({});
    EXPECT_EQ(orderOf(r), (std::vector<std::string>{"Кестора", "Мирела", "Сулвара", "Товила",
                                                    "Хасмира", "Пердама", "Галдена"}));
    EXPECT_EQ(winnerBanner(r), "Определен генотип Кестора" + std::string(20, ' '));
}

TEST(Ranking, ATieForFirstGoesToTheEarlierGenotype) {
    const Ranking r = rankGenotypes({2, 0, 1, 1, 1, 2, 3, 1});
    EXPECT_EQ(r[0].genotype, "Сулвара");
    EXPECT_EQ(r[1].genotype, "Галдена");
    // Confirms that the two really tie; otherwise the order above would prove nothing about ties.
    EXPECT_EQ(r[0].score, r[1].score);
}

TEST(Ranking, EqualScoresOnLowerPlacesFollowTheSwaps) {
    // Мирела and Хасмира tie at 50.125; the swaps leave Хасмира first.
    const Ranking r = rankGenotypes({1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(orderOf(r), (std::vector<std::string>{"Галдена", "Пердама", "Сулвара", "Кестора",
                                                    "Хасмира", "Мирела", "Товила"}));
}

// Scores are not clamped: 870 points over eight give 108.75, and -30 give -3.75.
TEST(Ranking, ScoresOutside0To100AreKept) {
    const Ranking high = rankGenotypes({3, 1, 1, 1, 1, 2, 2, 1});
    EXPECT_EQ(high[0].genotype, "Сулвара");
    EXPECT_EQ(high[0].score, 108.75);
    const Ranking low = rankGenotypes({1, 3, 3, 2, 0, 0, 1, 0});
    EXPECT_EQ(low[6].genotype, "Сулвара");
    EXPECT_EQ(low[6].score, -3.75);
}

TEST(Ranking, ZeroHeadLengthBanner) {
    EXPECT_EQ(zeroHeadLengthBanner(),
              "Определение невозможно: длина головы равна нулю" + std::string(20, ' '));
}

} // namespace
} // namespace kalvora
