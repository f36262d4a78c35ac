#include "SampleFace.h"

#include "landmarks/Landmarks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace kalvora::sampleface {

namespace {

// Drawn in landmark-rectangle units, so that the features pass through the sample positions.

const QColor Paper(0xF7, 0xF4, 0xEF);
const QColor Skin(0xF3, 0xD9, 0xC3);
const QColor Line(0x5A, 0x40, 0x30);
const QColor Hair(0x6B, 0x4A, 0x2F);
const QColor Lips(0xD4, 0x8A, 0x7E);
const QColor Iris(0x4E, 0x7A, 0x96);

/** Sample position of front landmark Pn and side landmark Sn: the features are drawn through
 *  them. */
QPointF F(int n) {
    const TPointF p = FrontLandmarkTable[n - 1].sample;
    return {p.X, p.Y};
}
QPointF S(int n) {
    const TPointF p = SideLandmarkTable[n - 1].sample;
    return {p.X, p.Y};
}

/** A smooth curve through every point (Catmull-Rom as cubic Béziers). */
QPainterPath spline(std::vector<QPointF> pts, bool closed) {
    QPainterPath path;
    const int n = static_cast<int>(pts.size());
    if (n < 2)
        return path;
    const auto at = [&](int i) {
        if (closed)
            return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    path.moveTo(pts[0]);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath closedSpline(std::initializer_list<QPointF> pts) {
    return spline(pts, true);
}
QPainterPath openSpline(std::initializer_list<QPointF> pts) {
    return spline(pts, false);
}

QImage paintPicture(QSize size, const QRectF& frame, void (*draw)(QPainter&)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(rectangleToPicture(size, frame));
    draw(p);
    return image;
}

void strokeAndFill(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width = 1.2) {
    // The outline covers the fill's edge, so only the outline needs smoothing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& colour = Line, qreal width = 1.2) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawFrontFace(QPainter& p) {
    // Hair behind the head.
    strokeAndFill(p,
                  closedSpline({{318, 215},
                                {312, 150},
                                {325, 85},
                                {368, 46},
                                {421, 36},
                                {475, 46},
                                {518, 85},
                                {532, 150},
                                {526, 215},
                                {510, 180},
                                {420, 150},
                                {334, 180}}),
                  Hair);
    // Neck and shoulders.
    strokeAndFill(p,
                  closedSpline({{386, 270},
                                {384, 305},
                                {340, 318},
                                {300, 328},
                                {545, 328},
                                {500, 318},
                                {458, 305},
                                {456, 270}}),
                  Skin);
    // Ears, under the face's edge.
    strokeAndFill(p, closedSpline({{332, 160}, {321, 156}, {316, 172}, {320, 195}, {330, 212}}),
                  Skin);
    strokeAndFill(p, closedSpline({{513, 160}, {524, 156}, {529, 172}, {525, 195}, {515, 212}}),
                  Skin);
    // Face contour through the hairline, the cheeks, the jaw and the chin.
    strokeAndFill(p, closedSpline({F(3),  {452, 78},  F(2),       {505, 110}, {514, 140},
                                   F(14), {512, 205}, F(22),      {476, 276}, F(28),
                                   F(4),  F(27),      {367, 275}, F(21),      {333, 205},
                                   F(13), {331, 140}, {338, 110}, F(1),       {388, 79}}),
                  Skin, 1.4);
    // Fringe down to the hairline P1 - P3 - P2.
    strokeAndFill(p,
                  closedSpline({{338, 110},
                                F(1),
                                {388, 79},
                                F(3),
                                {452, 78},
                                F(2),
                                {505, 110},
                                {512, 92},
                                {490, 58},
                                {421, 44},
                                {352, 58},
                                {330, 92}}),
                  Hair);
    // Brows from the outer to the inner ends.
    const QPen brow(Hair.darker(120), 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(brow);
    p.setBrush(Qt::NoBrush);
    p.drawPath(openSpline({F(5), {360, 135}, {384, 138}, F(6)}));
    p.drawPath(openSpline({F(7), {459, 139}, {484, 136}, F(8)}));
    // Eyes between their corners.
    for (const auto& [outer, inner, centre] : {std::tuple{F(9), F(10), QPointF(378, 162.5)},
                                               std::tuple{F(12), F(11), QPointF(466, 162.5)}}) {
        const QPointF up(0, -7.5), down(0, 6.5);
        QPainterPath eye = openSpline({outer, centre + up, inner});
        eye.connectPath(openSpline({inner, centre + down, outer}));
        strokeAndFill(p, eye, Qt::white);
        p.save();
        p.setClipPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(Iris);
        p.drawEllipse(centre, 5.5, 5.5);
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(centre, 2.3, 2.3);
        p.restore();
        stroke(p, openSpline({outer, centre + up, inner}), Line, 1.6);
    }
    // Nose: the bridge sides past P17 / P18 down to the wings, the base through P15.
    stroke(p, openSpline({{416, 163}, F(17), {414, 192}, {405, 201}, F(19)}), Line, 1);
    stroke(p, openSpline({{428, 163}, F(18), {431, 192}, {439, 201}, F(20)}), Line, 1);
    stroke(p, openSpline({F(19), {404, 213}, {413, 211}, F(15), {431, 211}, {440, 213}, F(20)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Line);
    p.drawEllipse(QPointF(411, 209.5), 3, 1.6);
    p.drawEllipse(QPointF(433, 209.5), 3, 1.6);
    // Lips between the corners P23 / P24, from the top of the upper lip P25 to the bottom of
    // the lower lip P26.
    QPainterPath upper =
        openSpline({F(23), {403, 235}, {414, 231}, F(25), {430, 231}, {441, 235}, F(24)});
    upper.connectPath(openSpline({F(24), {422, 244}, F(23)}));
    strokeAndFill(p, upper, Lips);
    QPainterPath lower = openSpline({F(23), {422, 244}, F(24)});
    lower.connectPath(openSpline({F(24), {439, 251}, F(26), {405, 251}, F(23)}));
    strokeAndFill(p, lower, Lips.lighter(105));
    // Chin crease between P27 and P28.
    stroke(p, openSpline({{405, 276}, {422, 279}, {439, 276}}), Line.lighter(150), 1);
}

void drawSideFace(QPainter& p) {
    // Head, face profile and neck in one outline: the profile runs down the forehead S1 - S2 -
    // S3, the nose S4 - S7 - S8, under it to S17, the lips S10 - S11 - S12, the fold S14, the
    // chin S15 and under the jaw to S16; the back of the skull passes S6.
    QPainterPath head = openSpline(
        {S(1),       S(2),       {318, 130}, S(3),  {319, 156}, S(4),      S(7),  {306, 188},
         S(8),       {305, 207}, {313, 210}, S(17), S(10),      S(11),     S(12), S(14),
         {320, 257}, S(15),      {342, 272}, S(16), {380, 300}, {382, 332}});
    head.lineTo(466, 332);
    head.connectPath(openSpline({{466, 332},
                                 {462, 300},
                                 {472, 262},
                                 {495, 235},
                                 {511, 205},
                                 S(6),
                                 {513, 120},
                                 {495, 76},
                                 {452, 48},
                                 {392, 46},
                                 {350, 66},
                                 S(1)}));
    strokeAndFill(p, head, Skin, 1.4);
    // Hair from the hairline over the skull to the nape.
    strokeAndFill(p,
                  closedSpline({S(1),
                                {350, 66},
                                {392, 46},
                                {452, 48},
                                {495, 76},
                                {513, 120},
                                S(6),
                                {511, 205},
                                {495, 235},
                                {484, 244},
                                {470, 215},
                                {462, 170},
                                {440, 145},
                                {412, 130},
                                {380, 112},
                                {350, 104}}),
                  Hair);
    // Ear behind the jaw angle.
    strokeAndFill(
        p,
        closedSpline(
            {{433, 168}, {446, 157}, {459, 165}, {461, 190}, {453, 211}, {440, 214}, {434, 200}}),
        Skin);
    stroke(p, openSpline({{442, 172}, {451, 170}, {453, 188}, {446, 203}}), Line.lighter(140), 1);
    // Jaw from below the ear through the angle S13 towards S16.
    stroke(p, openSpline({{433, 207}, {420, 222}, S(13), {392, 254}, S(16)}), Line.lighter(130), 1);
    // Eye on S5, behind the nose root, with its brow.
    QPainterPath eye = openSpline({{331, 166}, {339, 161}, {348, 166}});
    eye.connectPath(openSpline({{348, 166}, {339, 169}, {331, 166}}));
    strokeAndFill(p, eye, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(Iris);
    p.drawEllipse(QPointF(335, 165.5), 2.4, 2.6);
    p.setPen(QPen(Hair.darker(120), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(openSpline({{322, 151}, {338, 150}, {356, 154}}));
    // Nostril wing ending at its base S9.
    stroke(p, openSpline({{309, 198}, {318, 196}, {325, 202}, S(9)}), Line, 1);
    // Lips, fronts S10 and S12, meeting at S11.
    QPainterPath upperLip = openSpline({S(17), S(10), S(11)});
    upperLip.connectPath(openSpline({S(11), {333, 226}, {330, 217}}));
    strokeAndFill(p, upperLip, Lips);
    QPainterPath lowerLip = openSpline({S(11), S(12), {322, 245}});
    lowerLip.connectPath(openSpline({{322, 245}, {333, 240}, S(11)}));
    strokeAndFill(p, lowerLip, Lips.lighter(105));
}

} // namespace

QTransform rectangleToPicture(const QSizeF& pictureSize, const QRectF& frame) {
    QSizeF fitted = pictureSize;
    fitted.scale(frame.size(), Qt::KeepAspectRatio);
    const qreal scale = fitted.width() / pictureSize.width();
    const QPointF origin = frame.center() - QPointF(fitted.width(), fitted.height()) / 2;
    // picture = (rectangle - origin) / scale
    return QTransform::fromTranslate(-origin.x(), -origin.y()) *
           QTransform::fromScale(1 / scale, 1 / scale);
}

QImage frontPicture(const QSize& pixels) {
    return paintPicture(pixels, FrontFrame, drawFrontFace);
}

QImage sidePicture(const QSize& pixels) {
    return paintPicture(pixels, SideFrame, drawSideFace);
}

} // namespace kalvora::sampleface
