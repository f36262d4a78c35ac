/*
 * Creates caption and value labels from layout entries and fills the values with results. Value
 * labels are also found by name, so they must be added before results that refer to them arrive.
 * Lengths and scales come separately and in either order; each arrival is stored and the tooltips
 * are rebuilt from both.
 */
#include "MeasurementLabels.h"

#include "Language.h"
#include "Look.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>

namespace kalvora {

namespace {
constexpr int CaptionWidth = 200;
// Smaller than the window font's 12 pixels, for captions split over two lines.
constexpr int TwoLineCaptionPixels = 11;
} // namespace

QLabel* MeasurementLabels::make(QWidget* parent, const layout::LabelPlace& place) {
    auto* label = new QLabel(QString::fromUtf8(place.text), parent);
    label->setObjectName(place.name);
    // Captions have no design width: wide enough for the longest, and transparent, so the
    // value labels beside them show through. (Measuring each text would slow the start.)
    label->setGeometry(place.x, place.y, place.width > 0 ? place.width : CaptionWidth,
                       place.height);
    // The first line sits at the top of its label and the other at the bottom; a caption with a
    // single line keeps the default font and alignment.
    if (place.line != layout::CaptionLine::Only) {
        QFont font = windowFont();
        font.setPixelSize(TwoLineCaptionPixels);
        label->setFont(font);
        label->setAlignment(
            Qt::AlignLeft |
            (place.line == layout::CaptionLine::First ? Qt::AlignTop : Qt::AlignBottom));
    }
    return label;
}

QLabel* MeasurementLabels::addCaption(QWidget* tab, const layout::LabelPlace& place) {
    QLabel* label = make(tab, place);
    // The source text is kept beside the label as the key for later translations.
    captions.emplace_back(label, place.text);
    return label;
}

void MeasurementLabels::addValue(QWidget* tab, const layout::LabelPlace& place) {
    QLabel* label = make(tab, place);
    values.emplace_back(label, place.text);
    byName.insert(place.name, label);
}

void MeasurementLabels::write(const LabelTexts& labels) {
    for (const LabelText& label : labels)
        byName.value(QString::fromUtf8(label.name.data(), qsizetype(label.name.size())))
            ->setText(translated("kalvora::core", label.text));
}

void MeasurementLabels::reset() {
    for (const auto& [label, text] : values)
        label->setText(QString::fromUtf8(text));
    // Only the lengths are dropped. The scales stay, so the next lengths get their millimetres
    // without a new setScales call.
    lengths = {};
    showMillimetres();
}

void MeasurementLabels::setLengths(FaceView view, std::vector<LabelLength> shown) {
    lengths[std::size_t(view)] = std::move(shown);
    showMillimetres();
}

void MeasurementLabels::setScales(const std::optional<Scale>& front,
                                  const std::optional<Scale>& side) {
    // This order must match the numeric values of FaceView, which index the array.
    scales = {front, side};
    showMillimetres();
}

void MeasurementLabels::showMillimetres() {
    // All tooltips are cleared first, so a value that lost its length or its view's scale keeps no
    // old figure.
    for (const auto& [label, text] : values)
        label->setToolTip({});
    for (FaceView view : FaceViews) {
        const std::optional<Scale>& scale = scales[std::size_t(view)];
        if (!scale)
            continue;
        for (const LabelLength& length : lengths[std::size_t(view)]) {
            QLabel* label =
                byName.value(QString::fromUtf8(length.name.data(), qsizetype(length.name.size())));
            // Areas get one decimal and lengths two. The uncertainty is a fraction turned into
            // percent: 0.015 is written as 1.5, or 1,5 under a Russian default locale.
            label->setToolTip(
                (length.area
                     ? QCoreApplication::translate("kalvora::MeasurementLabels", "%1 мм² (± %2 %)")
                     : QCoreApplication::translate("kalvora::MeasurementLabels", "%1 мм (± %2 %)"))
                    .arg(QLocale().toString(inMillimetres(length.units, length.area, *scale), 'f',
                                            length.area ? 1 : 2),
                         QLocale().toString(relativeUncertainty(length.area, *scale) * 100, 'f',
                                            1)));
        }
    }
}

void MeasurementLabels::setStale(bool stale, const QPalette& normal) {
    // Grey starts from the normal palette passed in, not the label's current one, so repeated
    // calls don't build on each other.
    QPalette grey = normal;
    grey.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    for (const auto& [label, text] : values)
        label->setPalette(stale ? grey : normal);
}

void MeasurementLabels::retranslate() {
    // Translating from the stored source, not the text on display, lets the language be switched
    // any number of times.
    for (const auto& [label, text] : captions)
        label->setText(translated("kalvora::layout", text));
}

} // namespace kalvora
