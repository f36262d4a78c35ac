#pragma once

#include "document/Document.h"
#include "genotype/Evaluation.h"
#include "report/WindowLayout.h"

#include <QHash>
#include <QPalette>
#include <QString>

#include <array>
#include <optional>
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
    /** Every value label back to its design text ("0", "..."), and no millimetres. */
    void reset();
    /** The lengths a view's value labels show: their millimetres are told in their tooltips,
     *  by the view's scale. */
    void setLengths(FaceView view, std::vector<LabelLength> lengths);
    /** The views' scales from now on (none: no millimetres). */
    void setScales(const std::optional<Scale>& front, const std::optional<Scale>& side);
    /** Sets the millimetre tooltips again, in the current language. */
    void showMillimetres();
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

    std::array<std::vector<LabelLength>, 2> lengths; // the front's, the side's
    std::array<std::optional<Scale>, 2> scales;
    std::vector<std::pair<QLabel*, const char*>> captions; // and their Russian texts
    std::vector<std::pair<QLabel*, const char*>> values;   // and their design texts
    QHash<QString, QLabel*> byName;
};

} // namespace kalvora
