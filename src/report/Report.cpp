/*
 * Turns a session into a one-page A4 report. reportContent evaluates the landmarks and loads the
 * photos, drawReport lays that content out with whatever painter it is given, and writeReportPdf
 * runs drawReport on a PDF held in memory before handing the bytes on to be written. Label texts
 * are kept in a map by label name, and measurementRows joins them with the position tables of the
 * layout header to find which value belongs to which caption. The height drawRows returns decides
 * where the blocks below the tables start. A missing photo, scale or ranking leaves a placeholder,
 * plain units or a message, not an error.
 */
#include "Report.h"

#include "genotype/Grades.h"

#include "WindowLayout.h"
#include "genotype/Columns.h"
#include "photo/PhotoLoader.h"
#include "session/CertaintyText.h"
#include "session/Result.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>

namespace kalvora {

namespace {

const QColor Ink(30, 30, 30);
const QColor Muted(110, 110, 110);
const QColor Rule(200, 200, 200);
const QColor Winner(0, 128, 0);
const QColor Unsure(192, 120, 0); // an uncertain result, as the window marks it
const QColor PointColour(220, 40, 30);
// loadPhoto gets this as the size wanted, so the image may hold fewer pixels than the photo it
// came from. Landmarks stay in the photo's own pixels, and drawPhoto converts between the two.
constexpr QSize PhotoNeed(1200, 1200); // pixels of a photo a page needs at most

// Sizes are in points. writeReportPdf sets 72 units to the inch, so font sizes and the heights of
// text boxes share one unit: 7.5 point text in an 11.5 high row leaves 4 for spacing.
QFont font(qreal points, bool bold = false) {
    QFont f("Liberation Sans");
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

/** A caption row of a tab: its text (two-line captions joined) and the texts of the value
 *  labels that stand on its row. */
struct MeasurementRow {
    QString caption;
    // In the order of the value table, which is the order drawRows prints them in, joined by three
    // spaces.
    QStringList values;
};

template <std::size_t C, std::size_t V>
std::vector<MeasurementRow> measurementRows(const std::array<layout::LabelPlace, C>& captions,
                                            const std::array<layout::LabelPlace, V>& values,
                                            const std::map<std::string_view, QString>& texts) {
    std::vector<MeasurementRow> rows;
    // Runs parallel to rows: owners[i] is the label that began rows[i]. A second caption line adds
    // to neither, so an index found here is valid for both. The pointers lead into `captions`,
    // which outlives this call.
    std::vector<const layout::LabelPlace*> owners;
    for (const layout::LabelPlace& caption : captions) {
        // A second line joins the row made just before it, so it must follow its first line in the
        // table. Both parts are trimmed and joined by one space: "Нижняя ширина" and " лба" give
        // "Нижняя ширина лба".
        if (caption.line == layout::CaptionLine::Second && !rows.empty()) {
            rows.back().caption +=
                " " + QCoreApplication::translate("kalvora::layout", caption.text).trimmed();
            continue;
        }
        rows.push_back(
            {QCoreApplication::translate("kalvora::layout", caption.text).trimmed(), {}});
        owners.push_back(&caption);
    }
    // A value belongs to the caption of its column whose row is nearest.
    for (const layout::LabelPlace& value : values) {
        // rows.size() stands for "no caption found". It remains so for a value with no caption to
        // its left, and such a value is left out below.
        std::size_t best = rows.size();
        int bestColumn = -1, bestDistance = 1 << 20;
        for (std::size_t i = 0; i < owners.size(); ++i) {
            const layout::LabelPlace& c = *owners[i];
            // A caption at or right of the value cannot own it, nor can one in a column further
            // left than the best so far. For a value at x 419 on the front tab, the columns at 16
            // and 216 qualify and 216 wins.
            if (c.x >= value.x || c.x < bestColumn)
                continue;
            // The value of a two-line caption stands near its second line, so the row is taken as
            // 10 below the first. Label97 at y 543 is then 6 from its caption (527 + 10) and 20
            // from the next one at 563; without the shift it would be 16 against 20.
            const int distance =
                std::abs(c.y + (c.line == layout::CaptionLine::First ? 10 : 0) - value.y);
            // A column nearer to the value wins whatever its distance, which restarts the
            // comparison of rows there. Within one column the smaller distance wins, and on a tie
            // the caption listed first is kept.
            if (c.x > bestColumn || distance < bestDistance) {
                bestColumn = c.x;
                bestDistance = distance;
                best = i;
            }
        }
        // at() throws std::out_of_range when there is no text under the label's name, so `texts`
        // must hold an entry for each value label that finds a caption.
        if (best < rows.size())
            rows[best].values << texts.at(value.name);
    }
    return rows;
}

/** Draws a photo cropped to its landmarks, each numbered; returns the height used. */
qreal drawPhoto(QPainter& p, const QRectF& box, const ReportPhoto& photo, const QString& title,
                char letter) {
    p.setFont(font(9, true));
    p.setPen(Ink);
    p.drawText(QRectF(box.left(), box.top(), box.width(), 14), Qt::AlignLeft, title);
    const QRectF area = box.adjusted(0, 16, 0, 0);
    // reportContent leaves the image null when the session has no photo or it could not be loaded.
    // The landmarks are not drawn then, as there is no picture size to place them by.
    if (photo.image.isNull()) {
        p.setPen(Muted);
        p.setFont(font(8));
        p.drawRect(area);
        p.drawText(area, Qt::AlignCenter,
                   QCoreApplication::translate("kalvora::report", "фото не открыто"));
        return box.height();
    }
    // Image pixels per photo pixel. A photo 3000 wide that was loaded 1200 wide gives 0.4.
    const double toImage = double(photo.image.width()) / photo.pictureSize.width();
    // The landmarks on the photo, with room around them; the whole photo when there are none.
    QRectF crop;
    // The crop is gathered in photo pixels. Each landmark goes in as a 1 by 1 rectangle because
    // QRectF treats one with zero width and height as null, and united() would drop it.
    for (const auto& point : photo.points)
        if (point)
            crop = crop.isNull() ? QRectF(*point, QSizeF(1, 1))
                                 : crop.united(QRectF(*point, QSizeF(1, 1)));
    // A single landmark, or several almost on one line or spot, would give a sliver enlarged
    // beyond recognition, so the whole photo is shown then too.
    if (crop.isNull() || crop.width() < 4 || crop.height() < 4) {
        crop = QRectF(QPointF(), QSizeF(photo.pictureSize));
    } else {
        // The margin is 15 % of the longer side and the same all round: landmarks spanning 400 by
        // 600 get 90 on each side, so 580 by 780, before the result is cut to the photo's edges.
        const qreal margin = std::max(crop.width(), crop.height()) * 0.15;
        crop = crop.adjusted(-margin, -margin, margin, margin) &
               QRectF(QPointF(), QSizeF(photo.pictureSize));
    }
    // The largest size that fits the area without distortion. In an area 219 high, a 580 by 780
    // crop is limited by its height and becomes about 163 wide; it is then centred across and set
    // against the top.
    QSizeF shown = crop.size();
    shown.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.left() + (area.width() - shown.width()) / 2, area.top(), shown.width(),
                        shown.height());
    // drawImage wants the source in the pixels of the image it is given, which may be the reduced
    // copy, hence the factor.
    const QRectF source(crop.topLeft() * toImage, crop.size() * toImage);
    // Keeps the brush, pen, font and render hints set from here on from reaching the tables drawn
    // afterwards.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, photo.image, source);
    p.setRenderHint(QPainter::Antialiasing);
    // Points on the page per photo pixel. The aspect ratio was kept, so one factor serves both
    // axes; toImage plays no part, because landmarks and crop are both in photo pixels.
    const double scale = target.width() / crop.width();
    p.setFont(font(5.5, true));
    // A landmark that is not set is skipped but keeps its number, so those after it are not
    // renumbered: index 7 with letter 'S' is labelled S8 whatever is missing before it.
    for (std::size_t i = 0; i < photo.points.size(); ++i) {
        if (!photo.points[i])
            continue;
        const QPointF at = target.topLeft() + (*photo.points[i] - crop.topLeft()) * scale;
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(PointColour);
        p.drawEllipse(at, 1.8, 1.8);
        const QString number = QString("%1%2").arg(QChar(letter)).arg(i + 1);
        const QRectF label(at.x() + 2.5, at.y() - 7, 20, 7);
        p.setPen(QPen(QColor(255, 255, 255, 220), 2));
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, number);
        p.setPen(PointColour.darker(130));
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, number);
    }
    p.setPen(QPen(Rule, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(target);
    p.restore();
    return target.bottom() - box.top();
}

/** A table of caption and values under its title and maybe a note; returns the height used. */
qreal drawRows(QPainter& p, const QRectF& box, const QString& title,
               const std::vector<MeasurementRow>& rows, const QString& note = {}) {
    // The title takes 16 and a note 10 more, so eight rows without a note return 16 + 8 × 11.5 =
    // 108. The box gives the left edge, top and width; its height does not limit the rows.
    constexpr qreal RowHeight = 11.5;
    p.setFont(font(9, true));
    p.setPen(Ink);
    p.drawText(QRectF(box.left(), box.top(), box.width(), 14), Qt::AlignLeft, title);
    qreal y = box.top() + 16;
    if (!note.isEmpty()) {
        p.setFont(font(7));
        p.setPen(Muted);
        p.drawText(QRectF(box.left(), y - 2, box.width(), 10), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(note, Qt::ElideRight, int(box.width())));
        y += 10;
    }
    // Values with their millimetres beside them take more room.
    const qreal valueColumn = box.left() + box.width() * (note.isEmpty() ? 0.62 : 0.56);
    for (const MeasurementRow& row : rows) {
        p.setPen(QPen(Rule, 0.4));
        p.drawLine(QPointF(box.left(), y + RowHeight), QPointF(box.right(), y + RowHeight));
        p.setPen(Ink);
        p.setFont(font(7.5));
        p.drawText(QRectF(box.left(), y, valueColumn - box.left() - 4, RowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(row.caption, Qt::ElideRight,
                                              int(valueColumn - box.left() - 4)));
        p.setFont(font(7.5, true));
        p.drawText(QRectF(valueColumn, y, box.right() - valueColumn, RowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, row.values.join("   "));
        y += RowHeight;
    }
    return y - box.top();
}

/** A number with the report's decimal separator. */
QString decimal(double value, int decimals, const QString& separator) {
    // The C locale writes a dot whatever the user's locale is, and in this format the decimal one
    // is the only dot, so replacing it is enough: 108 with one decimal and "," gives "108,0".
    return QLocale::c().toString(value, 'f', decimals).replace('.', separator);
}

/** Each length's label text with its millimetres beside it: "216 (108,0 мм)". */
void addMillimetres(std::map<std::string_view, QString>& texts,
                    const std::vector<LabelLength>& lengths, const Scale& scale,
                    const QString& separator) {
    for (const LabelLength& length : lengths) {
        const QString mm = decimal(inMillimetres(length.units, length.area, scale),
                                   length.area ? 0 : 1, separator);
        // Appends to the text already under that name, so `texts` must be filled from the
        // evaluation first, and a second run over the same lengths would add the millimetres
        // twice. Areas are rounded to whole mm², lengths to a tenth.
        texts[length.name] +=
            length.area ? QCoreApplication::translate("kalvora::report", " (%1 мм²)").arg(mm)
                        : QCoreApplication::translate("kalvora::report", " (%1 мм)").arg(mm);
    }
}

/** A photo's scale as a table's note: "1 ед. = 0,500 мм ± 0,4 %, по отрезку 100,0 мм". */
QString scaleNote(const std::optional<Scale>& scale, const QString& separator) {
    // The empty string makes drawRows leave out the note line and use the wider caption column.
    if (!scale)
        return {};
    // The uncertainty is a fraction of the scale: 0.004 is printed as 0,4 %.
    const QString spread = decimal(scale->relativeUncertainty * 100, 1, separator);
    const QString perUnit = decimal(scale->mmPerUnit, 3, separator);
    const QString known = decimal(scale->millimetres, 1, separator);
    switch (scale->source) {
    case ScaleSource::Iris:
        return QCoreApplication::translate("kalvora::report",
                                           "1 ед. = %1 мм ± %2 %, по радужке %3 мм")
            .arg(perUnit, spread, known);
    case ScaleSource::Ruler:
        return QCoreApplication::translate("kalvora::report",
                                           "1 ед. = %1 мм ± %2 %, по отрезку %3 мм")
            .arg(perUnit, spread, known);
    // No known length is named here, since the scale was carried over from the front photo and not
    // measured on this one.
    case ScaleSource::Front:
        return QCoreApplication::translate("kalvora::report",
                                           "1 ед. = %1 мм ± %2 %, как на передней фото")
            .arg(perUnit, spread);
    // Leaves the switch for the shortest note, which gives the factor alone, with no spread or
    // known length.
    case ScaleSource::Given:
        break;
    }
    return QCoreApplication::translate("kalvora::report", "1 ед. = %1 мм").arg(perUnit);
}

/** A score as the result grid shows it: whole numbers whole, others with two decimals. */
QString scoreText(double score, const QString& separator) {
    // 12 gives "12" and 12.5 gives "12,50". A value just short of whole keeps its decimals even
    // when they round up: 11.999 gives "12,00".
    return decimal(score, score == std::trunc(score) ? 0 : 2, separator);
}

} // namespace

// The separator is used twice: evaluate() formats the label texts with it, and it is kept in the
// content for the numbers that drawReport formats itself.
ReportContent reportContent(const Session& session, const QString& decimalSeparator) {
    ReportContent content;
    // Kept because drawReport still reads the subject from it and works out the disputes from it.
    content.session = session;
    content.decimalSeparator = decimalSeparator;
    // The time the content was gathered, so a PDF written later from the same content still bears
    // this time.
    content.printed = QDateTime::currentDateTime();
    content.evaluation =
        evaluate(session.frontLandmarks(), session.sideLandmarks(), decimalSeparator.toStdString());
    content.certainty = certaintyOf(session);
    content.scales = scalesOf(session);
    // The landmarks are copied before the photo is tried, so both early returns give them with a
    // null image, which drawPhoto answers with its placeholder.
    const auto photo = [](const ViewRecord& view) {
        ReportPhoto shown;
        for (const LandmarkRecord& l : view.landmarks)
            shown.points.push_back(l.pixels);
        if (!view.photo)
            return shown;
        const LoadedPhoto loaded = loadPhoto(view.photo->path, PhotoNeed);
        if (loaded.image.isNull())
            return shown;
        // Flipped left to right. The landmarks must be flipped along with it, or they would lie on
        // the wrong side of the face.
        shown.image = view.mirrored ? loaded.image.mirrored(true, false) : loaded.image;
        // The size of the photo itself, not of the reduced image, because the landmarks are
        // measured in it. Mirroring uses this width as well: x 1000 in a photo 3000 wide becomes
        // 2000.
        shown.pictureSize = loaded.pictureSize;
        // Points are kept in the photo's own pixels; the page shows it as the window does.
        if (view.mirrored)
            for (auto& point : shown.points)
                if (point)
                    point->setX(loaded.pictureSize.width() - point->x());
        return shown;
    };
    content.front = photo(session.front);
    content.side = photo(session.side);
    return content;
}

void drawReport(QPainter& p, const QRectF& page, const ReportContent& content) {
    // The page's margins. An A4 page of about 595 by 842 points leaves a body of about 515 by 770.
    const QRectF body = page.adjusted(40, 36, -40, -36);
    const Subject& subject = content.session.subject;
    // The keys only view the label names and do not own them, so the content must outlive this
    // map, as it does within this call.
    std::map<std::string_view, QString> texts;
    for (const LabelText& label : content.evaluation.labels)
        texts[label.name] = QCoreApplication::translate("kalvora::core", label.text.c_str());
    const QString& separator = content.decimalSeparator;
    // Each photo has a scale of its own, and either may be missing; that side then keeps its
    // lengths in units alone. This has to come before measurementRows, which copies the texts.
    if (content.scales.front)
        addMillimetres(texts, frontLabelLengths(content.evaluation.front), *content.scales.front,
                       separator);
    if (content.scales.side)
        addMillimetres(texts, sideLabelLengths(content.evaluation.side), *content.scales.side,
                       separator);

    // Heading.
    p.setPen(Ink);
    p.setFont(font(15, true));
    p.drawText(QRectF(body.left(), body.top(), body.width(), 20), Qt::AlignLeft,
               QCoreApplication::translate("kalvora::report",
                                           "Программа \"Morvexa\" — определение генотипа"));
    p.setFont(font(9));
    // Name and number are both optional, and joining a list avoids a stray comma when one is
    // missing.
    QStringList who;
    if (!subject.name.isEmpty())
        who << subject.name;
    if (!subject.id.isEmpty())
        who << "№ " + subject.id;
    p.drawText(QRectF(body.left(), body.top() + 22, body.width() * 0.6, 14), Qt::AlignLeft,
               who.isEmpty() ? QCoreApplication::translate("kalvora::report", "Субъект не указан")
                             : who.join(", "));
    p.setPen(Muted);
    p.drawText(QRectF(body.left() + body.width() * 0.6, body.top() + 22, body.width() * 0.4, 14),
               Qt::AlignRight, content.printed.toString("dd.MM.yyyy HH:mm"));
    // simplified() turns line breaks into spaces, and the text is cut with an ellipsis, because
    // there is room for one line only: it ends at 48, just above the rule at 50.
    if (!subject.notes.isEmpty()) {
        p.setFont(font(8));
        p.drawText(QRectF(body.left(), body.top() + 36, body.width(), 12), Qt::AlignLeft,
                   p.fontMetrics().elidedText(subject.notes.simplified(), Qt::ElideRight,
                                              int(body.width())));
    }
    p.setPen(QPen(Ink, 0.8));
    p.drawLine(QPointF(body.left(), body.top() + 50), QPointF(body.right(), body.top() + 50));

    // Photos, side by side.
    const qreal gap = 18;
    // With a body 515 wide each column gets 248.5. Photos, tables, grades and ranking share these
    // two columns.
    const qreal half = (body.width() - gap) / 2;
    const qreal photoTop = body.top() + 60;
    // Fixed for both photos. The height drawPhoto returns is not used, so the tables start at the
    // same place whatever the shape of the crops.
    const qreal photoHeight = 235;
    drawPhoto(p, QRectF(body.left(), photoTop, half, photoHeight), content.front,
              QCoreApplication::translate("kalvora::report", "Передняя фото"), 'P');
    drawPhoto(p, QRectF(body.left() + half + gap, photoTop, half, photoHeight), content.side,
              QCoreApplication::translate("kalvora::report", "Боковое фото"), 'S');

    // Measurements, front and side in two columns.
    const qreal tableTop = photoTop + photoHeight + 14;
    const qreal frontHeight =
        drawRows(p, QRectF(body.left(), tableTop, half, 300),
                 QCoreApplication::translate("kalvora::report", "Измерения: передняя фото"),
                 measurementRows(layout::FrontCaptions, layout::FrontValues, texts),
                 scaleNote(content.scales.front, separator));
    const qreal sideHeight =
        drawRows(p, QRectF(body.left() + half + gap, tableTop, half, 300),
                 QCoreApplication::translate("kalvora::report", "Измерения: боковое фото"),
                 measurementRows(layout::SideCaptions, layout::SideValues, texts),
                 scaleNote(content.scales.side, separator));

    // Grades and ranking.
    const qreal lowerTop = tableTop + std::max(frontHeight, sideHeight) + 16;
    std::vector<MeasurementRow> grades;
    // Without grades this is eight empty values, and each row then shows a dash instead of a
    // number.
    const auto values = content.evaluation.grades ? gradeValues(*content.evaluation.grades)
                                                  : std::array<std::optional<double>, 8>{};
    // One index serves the values, GradeTable and the certainty's grades, so the three must keep
    // the same order.
    for (std::size_t g = 0; g < GradeCount; ++g) {
        const GradeInfo& grade = GradeTable[g];
        QString value = values[g] ? QString::number(*values[g]) : QString("—");
        // An uncertain grade says how sure it is.
        if (const double share = content.certainty.grades[g].share; share < SureFrom)
            value += QCoreApplication::translate("kalvora::report", "  (не надёжно: %1 %)")
                         .arg(qRound(share * 100));
        grades.push_back(
            {QString("%1 (%2)").arg(QCoreApplication::translate("kalvora::grades", grade.caption),
                                    QString::fromUtf8(grade.id.data(), qsizetype(grade.id.size()))),
             {value}});
    }
    drawRows(p, QRectF(body.left(), lowerTop, half, 120),
             QCoreApplication::translate("kalvora::report", "Оценки признаков"), grades);

    const QRectF ranking(body.left() + half + gap, lowerTop, half, 120);
    p.setFont(font(9, true));
    p.setPen(Ink);
    p.drawText(QRectF(ranking.left(), ranking.top(), ranking.width(), 14), Qt::AlignLeft,
               QCoreApplication::translate("kalvora::report", "Генотипы, лучший первым"));
    qreal y = ranking.top() + 16;
    // The lines on certainty and disputes belong to the other branch, so this message stands
    // alone.
    if (!content.evaluation.ranking) {
        p.setFont(font(8));
        p.drawText(QRectF(ranking.left(), y, ranking.width(), 24), Qt::TextWordWrap,
                   QCoreApplication::translate("kalvora::report",
                                               "Определение невозможно: длина головы равна нулю"));
    } else {
        for (const RankedGenotype& row : *content.evaluation.ranking) {
            // Goes by the place and not by the position in the list, so rows sharing first place
            // would each be marked.
            const bool winner = row.place == 1;
            // The tint has to be painted before the texts of the row, or it would lie over them.
            if (winner)
                p.fillRect(QRectF(ranking.left(), y, ranking.width(), 11.5), QColor(0, 128, 0, 40));
            p.setPen(winner ? Winner : Ink);
            p.setFont(font(8, winner));
            p.drawText(QRectF(ranking.left() + 4, y, 20, 11.5), Qt::AlignVCenter,
                       QString::number(row.place));
            p.drawText(
                QRectF(ranking.left() + 24, y, ranking.width() * 0.55, 11.5), Qt::AlignVCenter,
                QCoreApplication::translate("kalvora::core", std::string(row.genotype).c_str()) +
                    (winner ? QCoreApplication::translate("kalvora::report", "  ✔ определён")
                            : QString()));
            p.drawText(QRectF(ranking.left(), y, ranking.width() - 6, 11.5),
                       Qt::AlignVCenter | Qt::AlignRight,
                       scoreText(row.score, content.decimalSeparator));
            y += 11.5;
        }
        if (!content.certainty.winner.empty()) {
            // Worked out here from the session, as the content does not carry it. It affects the
            // colour, the winner's line and the list of disputed landmarks.
            const Disputes disputes = disputesOf(content.session);
            // A winner that depends on disputed landmarks is coloured as unsure even when its
            // share is high. The reasons below are written with the same pen.
            p.setPen(content.certainty.winnerShare < SureFrom || disputes.decide ? Unsure
                                                                                       : Muted);
            p.setFont(font(7.5));
            // «…, если S8 там, где вы её поставили; иначе …» may take two lines: wrapped, never
            // cut.
            const QString winnerLine = winnerCertaintyText(content.certainty, disputes);
            // Measured with the font just set, so the font must be chosen first. The 11 given is
            // the height of one line; the rectangle returned is as tall as the wrapped text.
            const QRectF winnerBox =
                p.boundingRect(QRectF(ranking.left() + 4, y + 2, ranking.width() - 4, 11),
                               Qt::AlignVCenter | Qt::TextWordWrap, winnerLine);
            p.drawText(winnerBox, Qt::AlignVCenter | Qt::TextWordWrap, winnerLine);
            // Moves the reasons down by what the line takes beyond 11: a text 20 high adds 9, and
            // one of 11 or less adds nothing.
            y += std::max(0.0, winnerBox.height() - 11);
            // Why it is not sure, in as many lines as it takes under the ranking.
            QString why = unsureStatement(content.certainty);
            if (!disputes.disputed.isEmpty())
                why += (why.isEmpty() ? QString() : QStringLiteral(". ")) +
                       QCoreApplication::translate("kalvora::report",
                                                   "Спорные точки (оставлены там, где программа "
                                                   "находит их в другом месте): %1")
                           .arg(disputes.disputed.join(", "));
            if (!why.isEmpty())
                p.drawText(QRectF(ranking.left() + 4, y + 13, ranking.width() - 4, 40),
                           Qt::AlignTop | Qt::TextWordWrap, why);
        }
    }
    // Placed from the bottom of the body and not from y, so it stays put however long the ranking
    // is.
    p.setPen(Muted);
    p.setFont(font(6.5));
    p.drawText(QRectF(body.left(), body.bottom() - 10, body.width(), 10), Qt::AlignRight,
               "Kalvora " KALVORA_VERSION);
}

std::optional<SessionError> writeReportPdf(const ReportContent& content, const QString& fileName) {
    // Drawn in memory first: the file is then written whole or not at all, like every other.
    QByteArray data;
    {
        // The inner block matters: at its end the painter is destroyed first, which finishes the
        // PDF, then the writer and the buffer. `data` is a complete document only after that, so
        // it must not be used inside the block.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // With no margins here, width() and height() cover the whole sheet, and the insets of
        // drawReport are the only ones.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72); // one unit a point
        pdf.setTitle("Kalvora");
        pdf.setCreator("Kalvora " KALVORA_VERSION);
        QPainter painter(&pdf);
        // The painter is inactive when it could not begin on the PDF. Returning here happens
        // before the target file is touched.
        if (!painter.isActive())
            return SessionError{
                QString("cannot draw the report for %1").arg(quoted(fileName)),
                QCoreApplication::translate("kalvora::report", "отчёт не удалось нарисовать")};
        drawReport(painter, QRectF(0, 0, pdf.width(), pdf.height()), content);
    }
    return writePrivateFile(fileName, data);
}

} // namespace kalvora
