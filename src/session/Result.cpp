/*
 * Turns an evaluation and its certainty into JSON, and a session into the scales and sigmas these
 * are computed with. Values that are absent stay in the output as null, so a reader finds the same
 * keys whether or not something was measured. Numbers are written as JSON numbers; the decimal
 * separator reaches only the ranking's display text. The functions keep no state, and genotypes
 * get their stable id through one helper, so the ranking and the certainty can be joined on it.
 */
#include "Result.h"

#include "genotype/Columns.h"
#include "genotype/Grades.h"
#include "measure/Numbers.h"

#include <QJsonArray>

namespace kalvora {

namespace {

// Null rather than a missing key or a zero, which would pass for a measured value.
QJsonValue optionalNumber(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// gradeValues and GradeTable run in the same order: index g must mean the same grade in both, or
// values land under the wrong id.
QJsonObject gradesToJson(const Evaluation& e) {
    const auto values = gradeValues(e.front.grades, e.side.grades);
    QJsonObject grades;
    for (std::size_t g = 0; g < GradeCount; ++g)
        grades.insert(
            QString::fromUtf8(GradeTable[g].id.data(), qsizetype(GradeTable[g].id.size())),
            optionalNumber(values[g]));
    return grades;
}

/** A genotype's stable English id, for scripts to join on whatever language names it. */
QString latin(std::string_view genotype) {
    const std::string_view id = genotypeLatinName(genotype);
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

// Null means there is no ranking, which differs from an empty array. The rows form an array
// because a QJsonObject sorts its keys and would lose the order of places.
QJsonValue rankingToJson(const std::optional<Ranking>& ranking, std::string_view separator) {
    if (!ranking)
        return QJsonValue::Null;
    QJsonArray rows;
    for (const RankedGenotype& row : *ranking)
        rows.append(
            QJsonObject{{"place", row.place},
                        {"id", latin(row.genotype)},
                        {"genotype", QString::fromUtf8(row.genotype.data(), row.genotype.size())},
                        {"score", row.score},
                        {"text", QString::fromStdString(plainText(row.score, separator))}});
    return rows;
}

} // namespace

Scales scalesOf(const Session& session) {
    Scales scales;
    if (session.front.scale)
        scales.front = scaleOf(*session.front.scale);
    // The front's scale is worked out first because sideScale takes it as an input beside the
    // side's own.
    scales.side = sideScale(session.side.scale, scales.front);
    return scales;
}

QJsonObject resultToJson(const Evaluation& e, std::string_view separator, const Scales& scales) {
    QJsonObject labels;
    for (const LabelText& label : e.labels)
        labels.insert(QString::fromUtf8(label.name.data(), label.name.size()),
                      QString::fromStdString(label.text));
    QJsonObject measurements;
    std::vector<Column> columns = measurementColumns(e);
    // The call is evaluated once, before the loop appends anything, so the twins are derived from
    // the original columns and not from each other.
    for (Column& column : millimetreColumns(columns, scales.front, scales.side))
        columns.push_back(std::move(column));
    for (const Column& column : columns) {
        const QString name = QString::fromUtf8(column.name.data(), qsizetype(column.name.size()));
        // A column holds either an optional number or a text; a number that is absent becomes
        // null, while a text is written as it is.
        if (const auto* value = std::get_if<std::optional<double>>(&column.value))
            measurements.insert(name, optionalNumber(*value));
        else
            measurements.insert(name, QString::fromStdString(std::get<std::string>(column.value)));
    }
    return {{"labels", labels},
            {"measurements", measurements},
            {"grades", gradesToJson(e)},
            {"ranking", rankingToJson(e.ranking, separator)},
            {"banner", QString::fromStdString(e.banner)},
            {"error", e.error.empty() ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(QString::fromStdString(e.error))}};
}

QJsonObject certaintyToJson(const Certainty& c) {
    const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), s.size()); };
    QJsonObject grades;
    QJsonArray boundaries; // the grades less than sure: how near their boundary they stand
    for (const GradeCertainty& g : c.grades) {
        // An unmeasured grade is null, since a share of 0 would read as measured but wholly
        // unsure.
        grades.insert(text(g.name), g.measured ? QJsonValue(g.share) : QJsonValue());
        // A boundary is listed only for a measured grade whose share is strictly below SureFrom
        // and whose margin is known; a share equal to SureFrom counts as sure.
        if (g.measured && g.share < SureFrom && g.margin)
            boundaries.append(QJsonObject{{"grade", text(g.name)},
                                          {"value", g.margin->value},
                                          {"boundary", g.margin->boundary},
                                          {"units", g.margin->units}});
    }
    QJsonArray alternatives; // the genotypes that win in 5 % of the draws or more
    for (const Alternative& a : c.alternatives())
        alternatives.append(QJsonObject{
            {"id", latin(a.genotype)}, {"genotype", text(a.genotype)}, {"share", a.share}});
    QJsonArray unmeasured;
    if (c.frontUnmeasured)
        unmeasured.append("front");
    if (c.sideUnmeasured)
        unmeasured.append("side");
    QJsonObject scores;
    QJsonArray genotypes; // the same ranges, each with its id
    for (const ScoreRange& range : c.scores) {
        // The pair is low first, then high. This object is keyed by the genotype's own name, while
        // the array beside it carries the stable id as well.
        scores.insert(text(range.genotype), QJsonArray{range.low, range.high});
        genotypes.append(QJsonObject{{"id", latin(range.genotype)},
                                     {"genotype", text(range.genotype)},
                                     {"low", range.low},
                                     {"high", range.high}});
    }
    // Both winner fields depend on the same test, so they are null together when there is no
    // winner.
    return {{"grades", grades},
            {"winner", c.winner.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.winnerShare)},
            {"winnerId", c.winner.empty() ? QJsonValue(QJsonValue::Null) : latin(c.winner)},
            {"scores", scores},
            {"genotypes", genotypes},
            {"alternatives", alternatives},
            {"boundaries", boundaries},
            {"unmeasured", unmeasured},
            {"draws", c.draws}};
}

// Copies by position, so a session's landmarks must stand in the order of the sigma arrays. Both
// bounds are checked: with fewer landmarks than the array holds, the remaining sigmas keep their
// value-initialised state, and surplus landmarks are ignored.
std::pair<FrontSigmas, SideSigmas> sigmasOf(const Session& session) {
    std::pair<FrontSigmas, SideSigmas> sigmas{};
    for (std::size_t i = 0; i < FrontLandmarkCount && i < session.front.landmarks.size(); ++i)
        sigmas.first[i] = session.front.landmarks[i].sigma;
    for (std::size_t i = 0; i < SideLandmarkCount && i < session.side.landmarks.size(); ++i)
        sigmas.second[i] = session.side.landmarks[i].sigma;
    return sigmas;
}

// Landmarks and sigmas go in as front then side; each sigma belongs to the landmark of the same
// index.
Certainty certaintyOf(const Session& session, int draws) {
    const auto [front, side] = sigmasOf(session);
    return certainty(session.frontLandmarks(), session.sideLandmarks(), front, side, draws);
}

// Names follow the order of c.grades, with a space only between them; the result is empty when
// every grade reaches SureFrom.
std::string uncertainGrades(const Certainty& c) {
    std::string names;
    for (const GradeCertainty& g : c.grades)
        if (g.share < SureFrom) {
            if (!names.empty())
                names += ' ';
            names += g.name;
        }
    return names;
}

} // namespace kalvora
