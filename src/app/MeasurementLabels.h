#pragma once

#include "genotype/Evaluation.h"
#include "report/WindowLayout.h"

#include <QHash>
#include <QPalette>
#include <QString>

#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace kalvora {

/** The tabs' fixed captions and their measurement value labels, at their designed places under
 *  their designer names: the view of the measurements of the last determination. */
class MeasurementLabels {
public:
    /** A fixed label of a tab, its text in the current language. */
    QLabel* addCaption(QWidget* tab, const layout::LabelPlace& place);
    /** A tab's captions and value labels, the values showing their design texts. */
    template <std::size_t C, std::size_t V>
    void addTab(QWidget* tab, const std::array<layout::LabelPlace, C>& captions,
                const std::array<layout::LabelPlace, V>& values) {
        for (const layout::LabelPlace& place : captions)
            addCaption(tab, place);
        for (const layout::LabelPlace& place : values)
            addValue(tab, place);
    }
    /** Writes measurements: numbers as they are, category words in the current language. */
    void write(const LabelTexts& labels);
    /** Every value label back to its design text ("0", "..."). */
    void reset();
    /** Grey while the result no longer matches the landmarks; `normal` otherwise. */
    void setStale(bool stale, const QPalette& normal);
    /** Sets every caption again in the current language. */
    void retranslate();

    /** A value label by its designer name; null for another name. */
    QLabel* value(const QString& name) const { return byName.value(name); }

    /** A label made at its designed place, with its design text and font. */
    static QLabel* make(QWidget* parent, const layout::LabelPlace& place);

private:
    void addValue(QWidget* tab, const layout::LabelPlace& place);

    std::vector<std::pair<QLabel*, const char*>> captions; // and their Russian texts
    std::vector<std::pair<QLabel*, const char*>> values;   // and their design texts
    QHash<QString, QLabel*> byName;
};

} // namespace kalvora
