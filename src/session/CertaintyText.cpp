/*
 * Puts the certainty of a result into translated sentences. isSureResult decides what is said: for
 * a sure result unsureStatement is empty, and for an unsure one it names the candidates and then
 * the reasons. winnerCertaintyText gives one line about the winner and hands over to
 * disputedStatement when the result is sure but hangs on disputed landmarks. Shares are fractions
 * throughout and become whole percentages only in the text.
 */
#include "CertaintyText.h"

#include "genotype/Grades.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace kalvora {

namespace {

QString tr(const char* text) {
    // The context lupdate files this file's tr() under.
    return QCoreApplication::translate("kalvora", text);
}

QString genotypeName(std::string_view genotype) {
    // translate() needs a null-terminated string, which a string_view does not promise, hence the
    // copy.
    return QCoreApplication::translate("kalvora::core", std::string(genotype).c_str());
}

QString gradeCaption(std::size_t grade) {
    QString caption = QCoreApplication::translate("kalvora::grades", GradeTable[grade].caption);
    // Indexing an empty string is not allowed, so an empty caption is returned as it is.
    if (!caption.isEmpty())
        caption[0] = caption[0].toLower(); // it stands inside a sentence
    return caption;
}

QString percent(double share) {
    // Formatted by the default locale, unlike the report's own numbers, which use the separator of
    // its content. 0.724 gives "72".
    return QLocale().toString(qRound(share * 100));
}

} // namespace

// Grades that were not measured do not count against the result, nor does a missing winner. A
// share equal to `sure` is enough.
bool isSureResult(const Certainty& c, double sure) {
    return std::all_of(
               c.grades.begin(), c.grades.end(),
               [sure](const GradeCertainty& g) { return !g.measured || g.share >= sure; }) &&
           (c.winner.empty() || c.winnerShare >= sure);
}

// Gives at most two genotypes. The winner stands in when there are no alternatives, and a lone
// entry is joined by the runner-up if that is another genotype with a share above zero, so that an
// unsure result has something to be weighed against.
std::vector<Alternative> namedAlternatives(const Certainty& c) {
    std::vector<Alternative> named = c.alternatives();
    if (named.empty() && !c.winner.empty())
        named.push_back({c.winner, c.winnerShare});
    if (named.size() == 1 && !c.runnerUp.empty() && c.runnerUpShare > 0 &&
        c.runnerUp != named.front().genotype)
        named.push_back({c.runnerUp, c.runnerUpShare});
    if (named.size() > 2)
        named.resize(2);
    return named;
}

QString winnerCertaintyText(const Certainty& c, const Disputes& disputes) {
    if (c.winner.empty())
        return {};
    // Both conditions are needed: an unsure result keeps its percentage even when disputed
    // landmarks decide it.
    if (disputes.decide && isSureResult(c))
        return disputedStatement(c, disputes);
    return (c.winnerShare >= SureFrom ? tr("%1 — надёжно %2 %") : tr("%1 — не надёжно: %2 %"))
        .arg(genotypeName(c.winner), percent(c.winnerShare));
}

QString unsureStatement(const Certainty& c, const GradeDependences& dependences,
                        const Disputes& disputes) {
    if (isSureResult(c))
        return {};
    QStringList candidates;
    for (const Alternative& a : namedAlternatives(c))
        candidates << tr("%1 (%2 %)").arg(genotypeName(a.genotype), percent(a.share));
    // The grades that are not sure, the least sure first.
    std::vector<std::size_t> unsure;
    // Indices are collected, not grades, because the same number also picks the dependences and
    // the caption.
    for (std::size_t g = 0; g < c.grades.size(); ++g)
        if (c.grades[g].measured && c.grades[g].share < SureFrom)
            unsure.push_back(g);
    // A stable sort keeps grades with equal shares in table order, so the text comes out the same
    // each time.
    std::stable_sort(unsure.begin(), unsure.end(), [&c](std::size_t a, std::size_t b) {
        return c.grades[a].share < c.grades[b].share;
    });
    QStringList reasons;
    for (std::size_t g : unsure) {
        QStringList unverified;
        // The first two unverified landmarks are named and the rest passed over, to keep the
        // sentence short. An uncertainty below 1 unit keeps one decimal, since 0.4 would otherwise
        // read as 0.
        for (const Dependence& d : dependences[g])
            if (!d.verified && unverified.size() < 2)
                unverified << tr("%1 (не проверена, ±%2 ед.)")
                                  .arg(landmarkId(d.front, d.index + 1),
                                       QLocale().toString(d.sigma, 'f', d.sigma < 1 ? 1 : 0));
        const auto& margin = c.grades[g].margin;
        // One reason per grade, in this order: unverified landmarks, closeness to a category
        // border, and last that the grade cannot be determined.
        if (!unverified.isEmpty())
            reasons << tr("%1 зависит от %2").arg(gradeCaption(g), unverified.join(", "));
        else if (margin)
            reasons << tr("%1 на границе категорий, %2 ед. от неё")
                           .arg(gradeCaption(g), QLocale().toString(margin->units, 'f', 1));
        else
            reasons << tr("%1 не определяется").arg(gradeCaption(g));
    }
    QString text = candidates.join(tr(" или "));
    if (!reasons.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + reasons.join("; ");
    // The winner shown need not be the one that wins most draws. Without this sentence a runner-up
    // with the larger percentage would look like a mistake.
    if (c.winnerIsNotTheMostFrequent())
        text += tr(". Чаще показанного «%1» побеждает «%2» (%3 % розыгрышей)")
                    .arg(genotypeName(c.winner), genotypeName(c.runnerUp))
                    .arg(qRound(c.runnerUpShare * 100));
    if (disputes.decide && !disputes.disputed.isEmpty()) {
        text +=
            ". " + (disputes.disputed.size() == 1
                        ? tr("%1 оставлена вопреки программе").arg(disputes.disputed.front())
                        : tr("%1 оставлены вопреки программе").arg(disputes.disputed.join(", ")));
        if (!disputes.winnerAsFound.empty())
            text += disputes.disputed.size() == 1 ? tr("; там, где её находит программа, — %1")
                                                        .arg(genotypeName(disputes.winnerAsFound))
                                                  : tr("; там, где их находит программа, — %1")
                                                        .arg(genotypeName(disputes.winnerAsFound));
    }
    return text;
}

// The alternative is added only when it is known and differs from the winner; otherwise the
// sentence ends after the condition. One disputed landmark takes the singular wording, several are
// joined by commas in the plural.
QString disputedStatement(const Certainty& c, const Disputes& disputes) {
    const QStringList& disputed = disputes.disputed;
    const std::string_view otherwise = disputes.winnerAsFound;
    const QString where = disputed.size() == 1
                              ? tr("если %1 там, где вы её поставили").arg(disputed.front())
                              : tr("если %1 там, где вы их поставили").arg(disputed.join(", "));
    QString text = tr("%1 — надёжно, %2").arg(genotypeName(c.winner), where);
    if (!otherwise.empty() && otherwise != c.winner)
        text += tr("; иначе %1").arg(genotypeName(otherwise));
    return text;
}

} // namespace kalvora
