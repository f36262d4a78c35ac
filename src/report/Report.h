#pragma once

#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"
#include "session/Result.h"
#include "session/Session.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace kalvora {

/** A photo as the report shows it: the picture as the window shows it (mirrored where the
 *  session says), and where each landmark lies on it, in its own pixels. */
struct ReportPhoto {
    QImage image;
    QSize pictureSize; ///< the photo's own size; `image` may be a reduced copy
    std::vector<std::optional<QPointF>> points;
};

/** Everything one report page shows. */
struct ReportContent {
    Session session;
    Evaluation evaluation;
    Certainty certainty; ///< how sure the result is, from the landmarks' uncertainties
    Scales scales;       ///< where set, lengths are shown in millimetres too
    ReportPhoto front;
    ReportPhoto side;
    QDateTime printed;
    QString decimalSeparator = ".";
};

/** Reads a session's photos (reduced to what a page needs) and measures its landmarks. */
ReportContent reportContent(const Session& session, const QString& decimalSeparator);

/** Draws the report on one page: the subject and date, each photo cropped to the face with its
 *  landmarks numbered, every measurement under its caption as the window shows it (a length
 *  with its millimetres beside it where the photo has a scale, and the scale), the grades,
 *  and the ranking with the winner marked. `page` is in the painter's units (points). */
void drawReport(QPainter& painter, const QRectF& page, const ReportContent& content);

/** Writes the report as an A4 PDF, whole or not at all, owner-only; returns why not. */
std::optional<SessionError> writeReportPdf(const ReportContent& content, const QString& fileName);

} // namespace kalvora
