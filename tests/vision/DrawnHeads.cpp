/*
 * Paints profile heads whose seventeen landmark positions are known, along with two pictures that
 * hold no profile. variedSet lists the looks, and draw turns one look into pixels and truth:
 * shapeOf shifts the sample's landmarks, headPath and hairPath build outlines from them, and
 * finished turns the painted image into a noisy RGB matrix. The landmarks go through the same
 * transform as the paint, so a change to one must reach the other. Every head is built facing
 * left, where forward means a smaller x, and a right-facing one is mirrored at the end.
 */
#include "DrawnHeads.h"

#include "landmarks/Landmarks.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace kalvora::drawnheads {

namespace {

// The head is drawn in the sample's landmark units, where the sample profile's landmarks are
// known; the picture maps them onto its pixels.

QPointF S(int n) {
    // Landmarks count from 1 and the table from 0, so n must be at least 1: 0 would wrap to a huge
    // index.
    const TPointF p = SideLandmarkTable[std::size_t(n - 1)].sample;
    return {p.X, p.Y};
}

// A smooth curve through every point: a Catmull-Rom spline written as cubic Béziers. pts must not
// be empty, as its first point is read at once.
QPainterPath spline(const std::vector<QPointF>& pts, bool closed) {
    QPainterPath path;
    const int n = int(pts.size());
    // Each segment also needs the point before it and the one after it. A closed curve wraps
    // round, so with four points index -1 gives 3; an open one repeats its end points.
    const auto at = [&](int i) {
        return closed ? pts[std::size_t(((i % n) + n) % n)]
                      : pts[std::size_t(std::clamp(i, 0, n - 1))];
    };
    path.moveTo(pts[0]);
    for (int i = 0; i < (closed ? n : n - 1); ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The handles are a sixth of the chord between a point's neighbours. Both segments that
        // meet at a point use the same chord there, so no corner shows.
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

/** The head's outline points and its landmarks, shaped by a look. */
struct Shape {
    // draw reports these as the truth, so an outline moved at a landmark must be moved here, not
    // only in the lists below.
    std::array<QPointF, 17> s; // S1 first
    // front runs from S1 down the face to the neck, back from the neck up to just before S1;
    // headPath relies on both directions.
    std::vector<QPointF> front, back;
};

// Pushes some of the sample's landmarks, and the points between them, by the look's amounts in
// landmark units. Neighbours get a fraction of a push, so the outline bends gradually and forms no
// spike.
Shape shapeOf(const Look& look) {
    Shape h;
    for (int n = 1; n <= 17; ++n)
        h.s[std::size_t(n - 1)] = S(n);
    auto& s = h.s;
    const auto forward = [](QPointF& p, double by) { p.rx() -= by; };
    // Between the landmarks the outline passes these, as the sample's does.
    QPointF forehead(318, 130), aboveRoot(319, 156), bridge(306, 188), underTip(305, 207),
        nostril(313, 210), underFold(320, 257), underChin(342, 272);
    forward(s[2], look.browOut);
    forward(forehead, look.browOut / 2);
    forward(aboveRoot, look.browOut / 2);
    // The nose is scaled about x = 320 before it is pushed, so the pushes are not scaled
    // themselves. With noseSize 1.2 and noseOut 8, underTip goes from 305 to 320 - 15 * 1.2 = 302,
    // then forward 4.8 to 297.2.
    for (QPointF* p : {&s[6], &bridge, &s[7], &underTip, &nostril})
        p->setX(320 + (p->x() - 320) * look.noseSize);
    forward(s[6], look.noseHump);
    forward(bridge, look.noseHump * 0.6 + look.noseOut * 0.5);
    forward(s[7], look.noseOut);
    forward(underTip, look.noseOut * 0.6);
    forward(s[14], look.chinOut);
    forward(underFold, look.chinOut * 0.9);
    forward(s[13], look.chinOut * 0.6);
    forward(underChin, look.chinOut * 0.5);
    forward(s[11], look.chinOut * 0.2);
    // The lists copy the points, so they come after all the pushes. Their order is the order along
    // the skin; a point out of place would make the curve double back.
    h.front = {s[0],      s[1],     forehead,  s[2],  aboveRoot,  s[3],      s[6],  bridge,
               s[7],      underTip, nostril,   s[16], s[9],       s[10],     s[11], s[13],
               underFold, s[14],    underChin, s[15], {380, 300}, {382, 332}};
    h.back = {{466, 332}, {462, 300}, {472, 262}, {495, 235}, {511, 205}, s[5],
              {513, 120}, {495, 76},  {452, 48},  {392, 46},  {350, 66}};
    return h;
}

// Two open curves rather than one closed one, so the cut through the neck stays straight with
// sharp corners.
QPainterPath headPath(const Shape& h) {
    QPainterPath head = spline(h.front, false);
    head.lineTo(h.back.front());
    std::vector<QPointF> back = h.back;
    back.push_back(h.s[0]);
    // connectPath carries on the same subpath, where addPath would start a second one. The back
    // ends on S1, where the front began, so the outline closes without a gap.
    head.connectPath(spline(back, false));
    head.closeSubpath();
    return head;
}

// The hair as a closed area in landmark units: along the back of the head, then back along the
// hairline. Bald gives an empty path, and Cap gets the short hair, over which draw paints the cap.
QPainterPath hairPath(const Look& look, const Shape& h) {
    const QPointF S1 = h.s[0], S6 = h.s[5];
    switch (look.hair) {
    case Hair::Bald:
        return {};
    case Hair::Long:
        return spline({S1,
                       {350, 66},
                       {392, 46},
                       {452, 48},
                       {495, 76},
                       {513, 120},
                       S6,
                       {516, 210},
                       {514, 270},
                       {508, 345},
                       {470, 350},
                       {464, 300},
                       {466, 250},
                       {462, 170},
                       {440, 145},
                       {412, 130},
                       {380, 112},
                       {350, 104}},
                      true);
    // The fringe hangs on S2 and S3, so it follows the forehead when browOut moves S3. The two
    // areas overlap, and a plain addPath would leave the overlap unfilled under the default
    // odd-even rule, hence united.
    case Hair::Fringe: {
        QPainterPath hair = spline({S1,
                                    {350, 66},
                                    {392, 46},
                                    {452, 48},
                                    {495, 76},
                                    {513, 120},
                                    S6,
                                    {511, 205},
                                    {495, 235},
                                    {484, 244},
                                    {470, 215},
                                    {462, 170},
                                    {440, 145},
                                    {412, 130},
                                    {380, 112},
                                    {350, 104}},
                                   true);
        // Down over the forehead to just above the brows, a little in front of the skin.
        return hair.united(spline({{356, 60},
                                   {332, 80},
                                   {320, 100},
                                   h.s[1] + QPointF(-3, 10),
                                   h.s[2] + QPointF(2, -8),
                                   {336, 134},
                                   {360, 124},
                                   {392, 106},
                                   {420, 90}},
                                  true));
    }
    case Hair::Bun: {
        // Look{} asks for the default hair, which must not be Bun, or this call would recurse
        // without end.
        QPainterPath hair = hairPath(Look{}, h);
        QPainterPath bun;
        bun.addEllipse(QPointF(518, 84), 30, 27);
        return hair.united(bun);
    }
    case Hair::Cap:
    case Hair::Short:
        break;
    }
    return spline({S1,
                   {350, 66},
                   {392, 46},
                   {452, 48},
                   {495, 76},
                   {513, 120},
                   S6,
                   {511, 205},
                   {495, 235},
                   {484, 244},
                   {470, 215},
                   {462, 170},
                   {440, 145},
                   {412, 130},
                   {380, 112},
                   {350, 104}},
                  true);
}

// Works in the picture's own pixels, so it must run before a transform is set on the painter. It
// leaves its thick pen set, which callers clear before they draw shapes.
void clutter(QPainter& p, QSize size, unsigned seed) {
    QRandomGenerator random(seed);
    // The upper bound is never drawn, so hues stay within 0 to 359. All draws share one generator:
    // adding or removing one changes what follows it in the room.
    const auto any = [&random](int from, int to) { return from + int(random.bounded(to - from)); };
    // A shelf of books, frames on the wall, a lamp, a door: large shapes of many colours.
    for (int i = 0; i < 14; ++i) {
        const QColor colour = QColor::fromHsv(any(0, 360), any(40, 220), any(60, 240));
        const int w = any(size.width() / 20, size.width() / 4);
        const int h = any(size.height() / 20, size.height() / 3);
        // A start up to half a side outside lets the left and top edges cut shapes off, as the
        // right and bottom ones do.
        p.fillRect(any(-w / 2, size.width()), any(-h / 2, size.height()), w, h, colour);
    }
    p.setPen(QPen(QColor(40, 30, 20), size.width() / 60.0));
    for (int i = 0; i < 3; ++i) {
        const int y = any(size.height() / 5, size.height());
        p.drawLine(0, y, size.width(), y);
    }
}

// Gives an 8-bit matrix in RGB order, not OpenCV's usual BGR, that owns its pixels.
cv::Mat finished(const QImage& picture, unsigned seed) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The inner matrix only borrows the image's memory, which is gone after the return, hence the
    // clone. The row length is passed because QImage pads rows to four bytes: 1201 pixels take
    // 3604 bytes, not 3603.
    cv::Mat mat = cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                          std::size_t(rgb.bytesPerLine()))
                      .clone();
    // A camera's softness and noise.
    cv::GaussianBlur(mat, mat, cv::Size(0, 0), std::max(0.6, mat.cols / 1500.0));
    // Signed 16-bit values keep the negative half of the noise, which unsigned bytes would cut to
    // 0.
    cv::Mat noise(mat.size(), CV_16SC3);
    // This is the thread's shared OpenCV generator. Setting its state makes the noise independent
    // of earlier draws, but also restarts the sequence for whatever uses it next.
    cv::theRNG().state = seed;
    cv::randn(noise, 0, 5);
    cv::Mat wide;
    mat.convertTo(wide, CV_16SC3);
    wide += noise;
    // The conversion clamps to 0 to 255, so 253 plus 8 ends at 255 and does not wrap round to a
    // dark pixel.
    wide.convertTo(mat, CV_8UC3);
    return mat;
}

} // namespace

// Paints from back to front, since each layer covers those before it: room, shirt, skin, features,
// hair, cap, beard, glasses. Only then are the landmarks mapped and, if need be, mirrored.
Drawn draw(const Look& look) {
    const Shape h = shapeOf(look);
    QImage picture(look.picture, QImage::Format_RGB32);
    picture.fill(look.wall);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (look.clutter)
        clutter(p, look.picture, look.seed);
    const double scale = look.headPixels / 286.0; // crown (46) to neck (332)
    // Qt applies the leftmost transform first: (410, 46) goes to the origin, is scaled, then lands
    // at half the width and 8 % of the height. With headPixels 600 in a 3000 by 4000 picture, the
    // crown comes to y = 320 and the neck to 920.
    QTransform toPicture =
        QTransform::fromTranslate(-410, -46) * QTransform::fromScale(scale, scale) *
        QTransform::fromTranslate(look.picture.width() / 2.0, look.picture.height() * 0.08);
    p.setTransform(toPicture);
    p.setPen(Qt::NoPen);
    // The shirt on the shoulders, under the neck, wider than the head both ways.
    if (look.shoulders) {
        // The seed picks the hue: 6 gives 282, and 8 gives 376 % 360 = 16.
        p.setBrush(QColor::fromHsv(int(look.seed * 47 % 360), 120, 150));
        p.drawPath(spline({{382, 318},
                           {350, 335},
                           {270, 350},
                           {200, 380},
                           {170, 520},
                           {690, 520},
                           {660, 380},
                           {580, 350},
                           {490, 335},
                           {466, 318}},
                          true));
    }
    const QPainterPath hair = hairPath(look, h);
    // The gradient is in landmark units as well, so it scales with the head, and mirroring keeps
    // the light on the face.
    QLinearGradient light(300, 0, 520, 0); // lit from the front
    light.setColorAt(0, look.skin.lighter(108));
    light.setColorAt(1, look.skin.darker(118));
    p.setBrush(light);
    p.drawPath(headPath(h));
    // The ear, the eye, the brow, the lips, the nostril: shading inside the outline.
    p.setBrush(look.skin.darker(112));
    p.drawEllipse(QPointF(447, 186), 13, 26);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(340, 165.5), 7, 3);
    p.setBrush(QColor(40, 30, 25));
    p.drawEllipse(QPointF(336, 165.5), 2.5, 2.8);
    p.setPen(QPen(look.hairColour.darker(110), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(spline({{322, 151}, {338, 150}, {356, 154}}, false));
    p.setPen(Qt::NoPen);
    // Dark skin gets darker lips: a skin value of 94 is below 110 and divides their brightness by
    // 1.6, while the factor 100 leaves the colour unchanged.
    p.setBrush(QColor(190, 95, 90).darker(look.skin.value() < 110 ? 160 : 100));
    p.drawPath(spline({h.s[16], h.s[9], h.s[10], {334, 230}, {330, 217}}, true));
    p.drawPath(spline({h.s[10], h.s[11], {322, 245}, {333, 240}}, true));
    p.setBrush(look.skin.darker(150));
    p.drawEllipse(h.s[8] + QPointF(-6, -1), 5, 2);
    if (look.hair != Hair::Bald) {
        p.setBrush(look.hairColour);
        p.drawPath(hair);
    }
    if (look.hair == Hair::Cap) {
        // Over the crown and down the forehead past the hairline, its brim standing forward
        // over the brows.
        const QPointF S1 = h.s[0];
        p.setBrush(look.capColour);
        // The first five points hang on S1, the foremost of them 44 units ahead of it; the others
        // are fixed over the crown.
        p.drawPath(spline({S1 + QPointF(4, 16),
                           S1 + QPointF(-30, 24),
                           S1 + QPointF(-44, 20),
                           S1 + QPointF(-36, 10),
                           S1 + QPointF(-6, 2),
                           {338, 52},
                           {392, 32},
                           {452, 34},
                           {500, 62},
                           {522, 112},
                           {520, 142},
                           {484, 134},
                           {440, 118},
                           {400, 112},
                           {364, 116}},
                          true));
    }
    if (look.beard) {
        // Over the chin and the jaw, standing a few units off the skin.
        p.setBrush(look.hairColour.darker(105));
        // The outer points hang on landmarks, so the beard follows a chin that chinOut has moved.
        // At S15 it stands 7 units forward, so the outline seen there is hair, not chin.
        p.drawPath(spline({h.s[11] + QPointF(1, 5),
                           h.s[13] + QPointF(-5, 0),
                           h.s[14] + QPointF(-7, 2),
                           h.s[14] + QPointF(2, 12),
                           h.s[15] + QPointF(0, 9),
                           {414, 262},
                           {434, 224},
                           {424, 212},
                           {404, 234},
                           {366, 250},
                           {338, 244}},
                          true));
    }
    if (look.glasses) {
        p.setPen(QPen(QColor(25, 25, 30), 2.2));
        p.setBrush(Qt::NoBrush);
        // A lens seen edge-on, 5 units wide and 20 high; the arm runs from it back to the ear.
        p.drawEllipse(QPointF(328, 166), 2.5, 10);
        p.drawLine(QPointF(329, 159), QPointF(440, 162));
    }
    p.end();

    Drawn d;
    d.rgb = finished(picture, look.seed);
    for (std::size_t i = 0; i < 17; ++i) {
        // Blur and noise move nothing, so the painter's transform alone gives a landmark's place
        // in the picture.
        const QPointF q = toPicture.map(h.s[i]);
        d.truth[i] = cv::Point2f(float(q.x()), float(q.y()));
    }
    // The truth of hidden points is still filled in; the flags only mark what the picture does not
    // show.
    if (look.hair == Hair::Bald || look.hair == Hair::Fringe || look.hair == Hair::Cap)
        d.hidden[0] = d.hidden[1] = true; // no hairline to be seen
    if (look.beard)
        d.hidden[13] = d.hidden[14] = d.hidden[15] = true; // the chin is under the beard
    // Picture and points must be mirrored together. Painted coordinates count from the picture's
    // edge, not from pixel centres, hence cols - x and not cols - 1 - x: at 1200 wide, 400 becomes
    // 800.
    if (look.facesRight) {
        cv::flip(d.rgb, d.rgb, 1);
        for (cv::Point2f& t : d.truth)
            t.x = float(d.rgb.cols) - t.x;
    }
    // From S1 to S15 in picture pixels, so it changes with chinOut and is not headPixels, which
    // spans crown to neck.
    d.headLength = cv::norm(d.truth[14] - d.truth[0]);
    return d;
}

// Lists the looks in a fixed order, with the same names and groups in both sets. What a block
// leaves unset keeps the default of Look.
std::vector<Look> variedSet(bool heldOut) {
    const auto look = [heldOut](std::string name, std::string group) {
        Look l;
        l.name = std::move(name);
        l.group = std::move(group);
        l.seed = heldOut ? 101 : 1;
        return l;
    };
    // Each group's heads differ between the two sets by their measures and colours.
    const double k = heldOut ? 1.3 : 1.0;
    std::vector<Look> set;
    {
        Look l = look("plain", "short hair, plain wall");
        set.push_back(l);
        // The plain look is already stored as a copy, so the same object can be renamed and
        // recoloured.
        l.name = "olive skin";
        l.skin = heldOut ? QColor(0xC6, 0x9C, 0x74) : QColor(0xD2, 0xA6, 0x7E);
        set.push_back(l);
    }
    for (QColor hair : {QColor(0x2A, 0x1C, 0x14), QColor(0xC8, 0xA0, 0x60)}) {
        // The name goes by the brightness before any lightening: 42 counts as dark, 200 as blond.
        Look l = look(hair.value() < 100 ? "long dark" : "long blond", "long hair behind");
        l.hair = Hair::Long;
        l.hairColour = heldOut ? hair.lighter(115) : hair;
        set.push_back(l);
    }
    {
        Look l = look("bun", "bun");
        l.hair = Hair::Bun;
        l.hairColour = heldOut ? QColor(0x55, 0x33, 0x22) : QColor(0x30, 0x22, 0x18);
        set.push_back(l);
    }
    for (bool light : {false, true}) {
        Look l = look(light ? "bald, light wall" : "bald", "bald");
        l.hair = Hair::Bald;
        if (light)
            l.wall = QColor(0xEE, 0xEA, 0xE2);
        set.push_back(l);
    }
    for (bool blond : {false, true}) {
        Look l = look(blond ? "fringe, fair" : "fringe", "fringe");
        l.hair = Hair::Fringe;
        if (blond)
            l.hairColour = QColor(0xB0, 0x88, 0x50);
        set.push_back(l);
    }
    for (bool red : {false, true}) {
        Look l = look(red ? "red cap" : "dark cap", "cap");
        l.hair = Hair::Cap;
        if (red)
            l.capColour = heldOut ? QColor(0xB0, 0x30, 0x2C) : QColor(0xA8, 0x28, 0x30);
        else if (heldOut)
            l.capColour = QColor(0x30, 0x34, 0x38);
        set.push_back(l);
    }
    for (bool grey : {false, true}) {
        Look l = look(grey ? "grey beard" : "dark beard", "beard");
        l.beard = true;
        l.hairColour = grey ? QColor(0x90, 0x8A, 0x84) : QColor(0x2E, 0x22, 0x1A);
        // In the held-out set k is 1.3, so the grey beard's chin comes forward 3.9 units and the
        // dark one's goes back 2.6.
        l.chinOut = grey ? 3 * k : -2 * k;
        set.push_back(l);
    }
    for (double hump : {0.0, 4.0}) {
        Look l = look(hump > 0 ? "glasses, hooked nose" : "glasses", "glasses");
        l.glasses = true;
        l.noseHump = hump * k;
        set.push_back(l);
    }
    const std::vector<std::tuple<const char*, double, double, double>> noses{
        {"convex nose", 5, 3, 1},
        {"concave nose", -5, 0, 1},
        {"small nose", 0, -2, 0.6},
        {"long nose", 2, 8, 1.2}};
    for (const auto& [name, hump, out, size] : noses) {
        Look l = look(name, "noses");
        l.noseHump = hump * k;
        l.noseOut = out * k;
        // A factor about 1, not a length, so k does not apply to it.
        l.noseSize = size;
        set.push_back(l);
    }
    // Faces far from the sample's proportions: a profile is no less one for them.
    const std::vector<std::tuple<const char*, double, double, double, double, double>> uncommon{
        {"very long nose", 3, 14, 1.6, 0, 0},
        {"short nose, strong chin", 0, -2, 0.6, 11, -2},
        {"receding chin and brow", 0, 2, 1, -18, -5},
        {"high brow, long nose", 2, 10, 1.4, -6, 7}};
    for (const auto& [name, hump, out, size, chin, brow] : uncommon) {
        Look l = look(name, "uncommon proportions");
        l.noseHump = hump * k;
        l.noseOut = out * k;
        // Only the distance from 1 grows, so large noses get larger and small ones smaller: 1.6
        // becomes 1.72 and 0.6 becomes 0.52. Multiplying by k would bring 0.6 closer to 1.
        l.noseSize = heldOut ? 1 + (size - 1) * 1.2 : size;
        l.chinOut = chin * k;
        l.browOut = brow * k;
        set.push_back(l);
    }
    for (double chin : {-10.0, 8.0}) {
        Look l = look(chin < 0 ? "receding chin" : "prominent chin", "chins");
        l.chinOut = chin * k;
        // The brow goes the opposite way to the chin, which tilts the profile further.
        l.browOut = chin < 0 ? 3 : -2;
        set.push_back(l);
    }
    for (bool hairless : {false, true}) {
        Look l = look(hairless ? "dark skin, dark wall, shaved" : "dark skin, dark wall",
                      "dark skin, dark wall");
        l.skin = heldOut ? QColor(0x6E, 0x48, 0x34) : QColor(0x5E, 0x3E, 0x2E);
        l.hairColour = QColor(0x18, 0x12, 0x10);
        l.wall = heldOut ? QColor(0x3A, 0x36, 0x3A) : QColor(0x30, 0x30, 0x34);
        l.hair = hairless ? Hair::Bald : Hair::Short;
        set.push_back(l);
    }
    for (bool longHair : {false, true}) {
        Look l = look(longHair ? "long fair hair, light wall" : "fair hair, light wall",
                      "light hair, light wall");
        l.hairColour = heldOut ? QColor(0xE6, 0xD2, 0xA6) : QColor(0xDC, 0xC6, 0x96);
        l.wall = QColor(0xF0, 0xEC, 0xE0);
        l.skin = QColor(0xF0, 0xD0, 0xBC);
        l.hair = longHair ? Hair::Long : Hair::Short;
        set.push_back(l);
    }
    for (unsigned room : {3u, 4u}) {
        Look l = look("room " + std::to_string(room), "cluttered room");
        l.clutter = true;
        // Rooms 3 and 4 get seeds 4 and 5, or 104 and 105 when held out, so each has its own
        // clutter and noise.
        l.seed += room;
        set.push_back(l);
    }
    for (bool longHair : {false, true}) {
        Look l = look(longHair ? "shirt, long hair" : "shirt", "shoulders and clothes");
        l.shoulders = true;
        l.seed += longHair ? 7 : 5;
        l.headPixels = 800;
        l.hair = longHair ? Hair::Long : Hair::Short;
        set.push_back(l);
    }
    for (bool room : {false, true}) {
        Look l = look(room ? "small in 12 MP, room" : "small in 12 MP", "small head, 12 MP");
        // The blur grows with the picture's width, here to a sigma of 3000 / 1500 = 2, while the
        // head stays small.
        l.picture = QSize(3000, 4000);
        l.headPixels = heldOut ? 700 : 600;
        l.shoulders = true;
        l.clutter = room;
        l.seed += 9;
        set.push_back(l);
    }
    // Heads whose outline bends as much behind as in front: which way they look is told
    // wrongly by the outline's bends alone.
    {
        Look fringe = look("right, fringe", "facing right, hard");
        fringe.hair = Hair::Fringe;
        Look bun = look("right, bun", "facing right, hard");
        bun.hair = Hair::Bun;
        Look chin = look("right, strong chin", "facing right, hard");
        chin.chinOut = 9 * k;
        Look receding = look("right, receding forehead", "facing right, hard");
        receding.browOut = -5 * k;
        receding.chinOut = -8 * k;
        Look fringeInRoom = look("right, fringe, room", "facing right, hard");
        fringeInRoom.hair = Hair::Fringe;
        fringeInRoom.clutter = true;
        fringeInRoom.seed += 11;
        // Pointers, so that facesRight is set on each look itself before it is copied into the
        // set.
        for (Look* l : {&fringe, &bun, &chin, &receding, &fringeInRoom}) {
            l->facesRight = true;
            set.push_back(*l);
        }
    }
    for (Hair hair : {Hair::Short, Hair::Long}) {
        Look l = look(hair == Hair::Long ? "right, long hair" : "right", "facing right");
        l.facesRight = true;
        l.hair = hair;
        l.noseOut = 3 * k;
        set.push_back(l);
    }
    return set;
}

// Painted directly in pixels, with no transform and no landmarks to report.
cv::Mat backOfHead() {
    // The head from behind: hair all over an oval, ears at its sides, the neck and shoulders.
    QImage picture(QSize(1200, 1500), QImage::Format_RGB32);
    picture.fill(QColor(0xC8, 0xCC, 0xD0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x70, 0x80, 0x98));
    p.drawPath(spline(
        {{500, 1000}, {250, 1100}, {120, 1500}, {1080, 1500}, {950, 1100}, {700, 1000}}, true));
    p.setBrush(QColor(0xE0, 0xB8, 0x9C));
    p.drawRect(480, 800, 240, 260);
    p.drawEllipse(QPointF(330, 620), 40, 80);
    p.drawEllipse(QPointF(870, 620), 40, 80);
    p.setBrush(QColor(0x3A, 0x2A, 0x1E));
    // The hair goes on last and spans x from 320 to 880. The ears reach 290 and 910, so only their
    // outer rims show, and the top of the neck is covered.
    p.drawEllipse(QPointF(600, 560), 280, 360);
    p.end();
    return finished(picture, 3);
}

// A picture without a head, built from the same clutter as the rooms behind heads. Its seeds are
// fixed, 11 for the shapes and 5 for the noise.
cv::Mat emptyRoom() {
    QImage picture(QSize(1200, 1500), QImage::Format_RGB32);
    picture.fill(QColor(0xD8, 0xD0, 0xC0));
    QPainter p(&picture);
    clutter(p, picture.size(), 11);
    // A lamp on a table.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0x40, 0x30));
    p.drawRect(300, 1000, 600, 60);
    p.setBrush(QColor(0xF0, 0xE0, 0xA0));
    p.drawPolygon(
        QPolygonF({QPointF(500, 600), QPointF(700, 600), QPointF(760, 800), QPointF(440, 800)}));
    p.end();
    return finished(picture, 5);
}

} // namespace kalvora::drawnheads
