#include "Result.h"

#include "genotype/Columns.h"
#include "measure/Numbers.h"

#include <QJsonArray>

namespace kalvora {

namespace {

QJsonValue optionalNumber(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject gradesToJson(const Evaluation& e) {
    const FrontGrades& f = e.front.grades;
    const SideGrades& s = e.side.grades;
    return {{"tKD", optionalNumber(s.tKD)},
            {"tKP", optionalNumber(s.tKP)},
            {"tND", optionalNumber(s.tND)},
            {"tNP", f.tNP},
            {"tVS", optionalNumber(f.tVS)},
            {"tAPz", optionalNumber(f.tAPz)},
            {"tAI", f.tAI},
            {"tSD", optionalNumber(s.tSD)}};
}

QJsonValue rankingToJson(const std::optional<Ranking>& ranking, std::string_view separator) {
    if (!ranking)
        return QJsonValue::Null;
    QJsonArray rows;
    for (const RankedGenotype& row : *ranking)
        rows.append(
            QJsonObject{{"place", row.place},
                        {"genotype", QString::fromUtf8(row.genotype.data(), row.genotype.size())},
                        {"score", row.score},
                        {"text", QString::fromStdString(plainText(row.score, separator))}});
    return rows;
}

} // namespace

QJsonObject resultToJson(const Evaluation& e, std::string_view separator) {
    QJsonObject labels;
    for (const LabelText& label : e.labels)
        labels.insert(QString::fromUtf8(label.name.data(), label.name.size()),
                      QString::fromStdString(label.text));
    QJsonObject measurements;
    for (const Column& column : measurementColumns(e)) {
        const QString name = QString::fromUtf8(column.name.data(), qsizetype(column.name.size()));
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

} // namespace kalvora
