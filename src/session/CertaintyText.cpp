#include "CertaintyText.h"

#include "genotype/Grades.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace kalvora {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("kalvora::certainty", text);
}

QString genotypeName(std::string_view genotype) {
    return QCoreApplication::translate("kalvora::core", std::string(genotype).c_str());
}

QString gradeCaption(std::size_t grade) {
    QString caption = QCoreApplication::translate("kalvora::grades", GradeTable[grade].caption);
    if (!caption.isEmpty())
        caption[0] = caption[0].toLower(); // it stands inside a sentence
    return caption;
}

} // namespace

bool isSureResult(const Certainty& c, double sure) {
    return std::all_of(
               c.grades.begin(), c.grades.end(),
               [sure](const GradeCertainty& g) { return !g.measured || g.share >= sure; }) &&
           (c.winner.empty() || c.winnerShare >= sure);
}

QString unsureStatement(const Certainty& c) {
    if (isSureResult(c))
        return {};
    QStringList candidates;
    for (const Alternative& a : c.alternatives())
        candidates << genotypeName(a.genotype);
    if (candidates.isEmpty() && !c.winner.empty())
        candidates << genotypeName(c.winner);
    // The grades that are not sure, the least sure first.
    std::vector<std::size_t> unsure;
    for (std::size_t g = 0; g < c.grades.size(); ++g)
        if (c.grades[g].measured && c.grades[g].share < SureFrom)
            unsure.push_back(g);
    std::stable_sort(unsure.begin(), unsure.end(), [&c](std::size_t a, std::size_t b) {
        return c.grades[a].share < c.grades[b].share;
    });
    QStringList reasons;
    for (std::size_t g : unsure) {
        const auto& margin = c.grades[g].margin;
        reasons << (margin ? tr("%1 на границе категорий, %2 ед. от неё")
                                 .arg(gradeCaption(g), QLocale().toString(margin->units, 'f', 1))
                           : tr("%1 не определяется").arg(gradeCaption(g)));
    }
    QString text = candidates.join(tr(" или "));
    if (!reasons.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + reasons.join("; ");
    if (c.winnerIsNotTheMostFrequent())
        text += tr(". Чаще показанного «%1» побеждает «%2» (%3 % розыгрышей)")
                    .arg(genotypeName(c.winner), genotypeName(c.runnerUp))
                    .arg(qRound(c.runnerUpShare * 100));
    return text;
}

} // namespace kalvora
