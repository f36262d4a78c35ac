// What the certainty's sentences say: what a result could be, what it depends on, and "sure"
// only where it is.

#include "session/CertaintyText.h"
#include "genotype/Grades.h"
#include "genotype/Rules.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvora {
namespace {

QString name(std::size_t genotype) {
    return QString::fromUtf8(GenotypeTable[genotype].genotype.data(),
                             qsizetype(GenotypeTable[genotype].genotype.size()));
}

/** A result whose winner (the first genotype) wins `share` of the draws, the next two the rest;
 *  the third grade is `gradeShare` sure, 0.3 units from its boundary. */
Certainty result(double share, double gradeShare = 1) {
    Certainty c;
    for (std::size_t g = 0; g < c.grades.size(); ++g)
        c.grades[g].name = GradeTable[g].id;
    c.grades[2].share = gradeShare;
    c.grades[2].margin = GradeMargin{10.3, 10, 0.3};
    c.winner = GenotypeTable[0].genotype;
    c.winnerShare = share;
    c.winShares = {share, (1 - share) * 0.6, (1 - share) * 0.4};
    c.runnerUp = GenotypeTable[1].genotype;
    c.runnerUpShare = c.winShares[1];
    return c;
}

TEST(CertaintyText, TheWinnerIsCalledSureOnlyWhenItIs) {
    EXPECT_EQ(winnerCertaintyText(result(0.96)), name(0) + " — надёжно 96 %");
    EXPECT_EQ(winnerCertaintyText(result(0.23)), name(0) + " — не надёжно: 23 %");
    // Sure by its draws, but a point the user kept against the program decides it.
    Disputes disputes{{"S8"}, true, GenotypeTable[1].genotype};
    EXPECT_EQ(winnerCertaintyText(result(0.99), disputes),
              name(0) + " — надёжно, если S8 там, где вы её поставили; иначе " + name(1));
    disputes.decide = false;
    EXPECT_EQ(winnerCertaintyText(result(0.99), disputes), name(0) + " — надёжно 99 %");
}

TEST(CertaintyText, AnUnsureResultNamesTwoCandidatesAndWhatEachGradeDependsOn) {
    // Three genotypes win 5 % of the draws or more: the two most frequent are named.
    const Certainty c = result(0.5, 0.7);
    const QString onBoundary = unsureStatement(c);
    EXPECT_TRUE(onBoundary.startsWith(name(0) + " (50 %) или " + name(1) + " (30 %): "))
        << onBoundary.toStdString();
    EXPECT_FALSE(onBoundary.contains(name(2)));
    EXPECT_TRUE(onBoundary.contains("на границе категорий, 0.3 ед. от неё"))
        << onBoundary.toStdString();
    // A point nobody verified decides the grade: that is what it depends on, not the boundary.
    GradeDependences dependences;
    dependences[2] = {{false, 1, 16.2, false}, {false, 2, 0.1, true}};
    const QString depends = unsureStatement(c, dependences);
    EXPECT_TRUE(depends.contains("зависит от S2 (не проверена, ±16 ед.)")) << depends.toStdString();
    EXPECT_FALSE(depends.contains("на границе"));
    EXPECT_FALSE(depends.contains("S3"));
    // Every point verified: on its boundary after all.
    dependences[2] = {{false, 2, 0.1, true}};
    EXPECT_TRUE(unsureStatement(c, dependences).contains("на границе категорий"));
    // A point kept against the program that decides it is named, with what it would give.
    const QString kept = unsureStatement(c, dependences, {{"S8"}, true, GenotypeTable[2].genotype});
    EXPECT_TRUE(kept.endsWith(
        ". S8 оставлена вопреки программе; там, где её находит программа, — " + name(2)))
        << kept.toStdString();
    // One candidate winning 5 % or more: the next most frequent winner is named too.
    Certainty nearlyOne = result(0.97, 0.7);
    nearlyOne.winShares = {0.97, 0.02, 0.01};
    nearlyOne.runnerUpShare = 0.02;
    EXPECT_TRUE(
        unsureStatement(nearlyOne).startsWith(name(0) + " (97 %) или " + name(1) + " (2 %)"))
        << unsureStatement(nearlyOne).toStdString();
    EXPECT_TRUE(unsureStatement(result(0.99)).isEmpty());
}

} // namespace
} // namespace kalvora
