#include "Profile.h"

#include "Silhouette.h"

#include "landmarks/Landmarks.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kalvora::vision {

namespace {

constexpr int FrontalHits = 15;  // the frontal cascade's windows that agree on a clear face
constexpr double Uneven = 0.006; // a face's side bends more (see unevenness)
// Of the head length: an outline point farther than OffShape from where the sample's outline,
// fitted to the others, puts it is to check; an outline farther than NoHeadShape on the whole is
// no head's.
constexpr double OffShape = 0.06;
constexpr double NoHeadShape = 0.1;
// The outline's nose tip farther than this (of the detector's box) from the face's nose is not
// the face's.
constexpr float NoseApart = 0.35f;
// The nose's height under the top of a head with short hair, in spans from the eyes to the
// mouth (about 0.75 of the head length, which is 2.4 to 3.2 spans on the heads worked on): the
// unit the search windows below the nose are made for.
constexpr double FaceSpanToUnit = 2.1;
// Of the head length: the back of the head (S6) farther than this from where the face's
// proportions put it is not the skull's outline.
constexpr double BackApart = 0.15;
// From the nose's root (S4) to the chin (S15), in spans from the eyes to the mouth of the face
// the detector sees: 1.4 to 2.0 on the heads worked on; an outline outside these bounds is not
// that face's (a piece of it, or the face merged with the room).
constexpr double RootToChinLeast = 1.1;
constexpr double RootToChinMost = 2.6;

/** The sample's side landmark n (S1 = 1), in rectangle units. */
cv::Point2f sample(int n) {
    const TPointF p = SideLandmarkTable[std::size_t(n - 1)].sample;
    return {p.X, p.Y};
}

/** Where the sample puts landmark `n` between landmarks `a` and `b`, as a fraction of the way. */
float sampleShare(int n, int a, int b) {
    return (sample(n).y - sample(a).y) / (sample(b).y - sample(a).y);
}

/** How uneven one side's outline is over the rows of the face: the mean size of its bends (the
 *  second difference over a fortieth of the head's height), in head heights. The face's side
 *  bends at the brow, the nose, the lips and the chin; the back of a head is smooth. */
double unevenness(const std::vector<int>& edge, int from, int to, int height) {
    const int k = std::max(1, height / 40);
    double sum = 0;
    int count = 0;
    for (int y = from + k; y < to - k; ++y) {
        const int a = edge[std::size_t(y - k)], b = edge[std::size_t(y)],
                  c = edge[std::size_t(y + k)];
        if (a < 0 || b < 0 || c < 0)
            continue;
        sum += std::abs(a - 2 * b + c);
        ++count;
    }
    return count == 0 ? 0 : sum / count / height;
}

/** The row in [from, to] where `key` is least; where it stays within `flat` of that least over
 *  a run of rows (a flat brow, a flat chin), the middle of the run. */
int argBest(int from, int to, const std::function<double(int)>& key, double flat) {
    int best = from;
    for (int y = from; y <= to; ++y)
        if (key(y) < key(best))
            best = y;
    int first = best, last = best;
    while (first > from && key(first - 1) <= key(best) + flat)
        --first;
    while (last < to && key(last + 1) <= key(best) + flat)
        ++last;
    return (first + last) / 2;
}

/** The nose tip: the most forward point of the face's rows (`front` gives how far back each
 *  row's contour is); but where a point above it stands about as far forward, with a dip
 *  between the two (a strong chin as far forward as a short nose, the lips between them), the
 *  upper one. */
int noseTip(int from, int to, const std::function<double(int)>& front, int height) {
    const int most = argBest(from, to, front, 0.5);
    const double alike = 0.03 * height, dip = 0.02 * height;
    for (int y = from; y < most; ++y) {
        if (front(y) > front(most) + alike || front(y - 1) < front(y) || front(y + 1) < front(y))
            continue;
        double deepest = front(y);
        for (int between = y; between < most; ++between)
            deepest = std::max(deepest, front(between));
        if (deepest - std::max(front(y), front(most)) >= dip)
            return argBest(std::max(from, y - height / 30), y + height / 30, front, 0.5);
    }
    return most;
}

/** The similarity (turn, scale, shift) that takes `from` nearest to `to`, least squares. */
cv::Matx23d similarity(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to) {
    cv::Point2d mf(0, 0), mt(0, 0);
    for (std::size_t i = 0; i < from.size(); ++i) {
        mf += cv::Point2d(from[i]);
        mt += cv::Point2d(to[i]);
    }
    mf /= double(from.size());
    mt /= double(to.size());
    double a = 0, b = 0, norm = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const cv::Point2d f = cv::Point2d(from[i]) - mf, t = cv::Point2d(to[i]) - mt;
        a += f.x * t.x + f.y * t.y;
        b += f.x * t.y - f.y * t.x;
        norm += f.x * f.x + f.y * f.y;
    }
    a /= norm;
    b /= norm;
    return {a, -b, mt.x - (a * mf.x - b * mf.y), b, a, mt.y - (b * mf.x + a * mf.y)};
}

/** The landmarks of a silhouette that looks left, in the work copy's pixels. */
/** Puts the `moved` landmarks (numbers, S1 = 1) where the sample has them, carried by the
 *  similarity that takes the sample's `by` landmarks nearest to where `s` has them. */
void carryFromSample(std::array<cv::Point2f, 17>& s, std::initializer_list<int> by,
                     std::initializer_list<int> moved) {
    std::vector<cv::Point2f> from, to;
    for (int n : by) {
        from.push_back(sample(n));
        to.push_back(s[std::size_t(n - 1)]);
    }
    const cv::Matx23d carry = similarity(from, to);
    for (int n : moved) {
        const cv::Point2f p = sample(n);
        s[std::size_t(n - 1)] = {float(carry(0, 0) * p.x + carry(0, 1) * p.y + carry(0, 2)),
                                 float(carry(1, 0) * p.x + carry(1, 1) * p.y + carry(1, 2))};
    }
}

std::optional<std::array<cv::Point2f, 17>> landmarksOf(const Rows& rows, const cv::Mat& rgb,
                                                       std::array<float, 17>& confidence,
                                                       std::optional<float> noseRow = {},
                                                       std::optional<float> faceSpan = {}) {
    const int top = rows.top, height = rows.bottom - rows.top;
    // The front contour, a little smoothed; rows the mask misses count as far back.
    std::vector<double> front(rows.first.size());
    for (std::size_t y = 0; y < front.size(); ++y)
        front[y] = rows.first[y] < 0 ? rgb.cols : rows.first[y];
    {
        std::vector<double> smooth = front;
        for (std::size_t y = 1; y + 1 < front.size(); ++y)
            smooth[y] = (front[y - 1] + 2 * front[y] + front[y + 1]) / 4;
        front = smooth;
    }
    const auto f = [&front](int y) {
        return front[std::size_t(std::clamp(y, 0, int(front.size()) - 1))];
    };
    const int last = int(front.size()) - 1;
    const auto clampRow = [last](double y) { return std::clamp(int(std::lround(y)), 0, last); };

    // The nose tip: the most forward point of the face's rows; about the face's nose where the
    // detector sees it (`noseRow`) and a cap's brim stands further forward.
    const int nose = [&] {
        const int outline = noseTip(top + height / 4, top + height * 3 / 4, f, height);
        // Only a tip well above the face's nose, with the outline going back sharply under it
        // (a brim), gives way to one about it; one elsewhere is left for the check that the
        // outline's nose is the face's.
        const bool brimLike = f(clampRow(outline + 0.04 * height)) > f(outline) + 0.08 * height;
        if (noseRow && outline < *noseRow - 0.15 * height && brimLike)
            return noseTip(clampRow(*noseRow - 0.1 * height), clampRow(*noseRow + 0.1 * height), f,
                           height);
        return outline;
    }();
    const double u = nose - top; // the unit every search window is measured in
    if (u < 10)
        return std::nullopt;
    const double flat = std::max(0.5, 0.003 * u);
    const auto most = [&](double from, double to) {
        return argBest(clampRow(from), clampRow(to), f, flat);
    };
    const auto least = [&](double from, double to) {
        return argBest(
            clampRow(from), clampRow(to), [&f](int y) { return -f(y); }, flat);
    };
    // S4, the deepest point between the forehead and the nose: the farthest back, where the
    // contour comes forward again above it (the brow); where no brow stands out and the forehead
    // recedes, the farthest back is only somewhere up the forehead, so the point deepest behind
    // the line from the nose tip to the forehead is taken instead.
    // A cap's brim: going up from the nose, the outline jumps forward within a few rows. What
    // lies above it is the cap's, not the forehead's: the searches stay below it.
    int ceiling = top;
    for (int y = clampRow(nose - 0.4 * u); y > top + 3; --y)
        if (f(y) < f(y + 3) - 0.05 * u) {
            ceiling = y + 3;
            break;
        }
    const int rootFrom = std::max(clampRow(nose - 0.45 * u), ceiling + 1),
              rootTo = clampRow(nose - 0.05 * u);
    const int farthestBack = least(rootFrom, rootTo);
    const bool browStandsOut =
        f(most(farthestBack - 0.3 * u, farthestBack)) < f(farthestBack) - 0.02 * u;
    const int root = [&] {
        if (browStandsOut)
            return farthestBack;
        const int forehead = clampRow(nose - 0.6 * u);
        const auto behindChord = [&](int y) {
            const double t = double(nose - y) / std::max(1, nose - forehead);
            return f(y) - (f(nose) + t * (f(forehead) - f(nose)));
        };
        return argBest(
            rootFrom, rootTo, [&](int y) { return -behindChord(y); }, flat);
    }();
    // S3, the brow ridge: the most forward point above the root; on a forehead with no ridge,
    // where the sample has it (and to check).
    const int brow = browStandsOut ? most(std::max(root - 0.3 * u, ceiling + 1.0), root)
                                   : clampRow(root + sampleShare(3, 4, 8) * (nose - root));
    // Below the nose the windows go by the face where the detector sees it (`faceSpan`, its
    // eyes to its mouth) where that is the smaller: the nose's height under the silhouette's
    // top grows with a bun or big hair, the face does not.
    const double w = faceSpan ? std::min(u, FaceSpanToUnit * *faceSpan) : u;
    const int junction = least(nose, nose + 0.15 * w);       // S17, under the nose
    const int upperLip = most(junction, junction + 0.1 * w); // S10
    const int mouth = least(upperLip, upperLip + 0.12 * w);  // S11, where the lips meet
    const int lowerLip = most(mouth, mouth + 0.1 * w);       // S12
    const int fold = least(lowerLip, lowerLip + 0.12 * w);   // S14, above the chin
    const int chinFront = most(fold, fold + 0.15 * w);
    // S15: where the chin turns from going down to going back.
    const int step = std::max(1, int(0.02 * w));
    int chin = chinFront;
    while (chin < chinFront + 0.15 * w && f(chin + step) - f(chin) <= step)
        ++chin;
    // S16: the corner where the underside of the jaw meets the neck, farthest from the chord.
    const int neckEnd = std::max(chin, std::min(clampRow(chin + 0.35 * w), rows.bottom));
    const cv::Point2d a(f(chin), chin), b(f(neckEnd), neckEnd);
    int corner = chin;
    double deepest = -1;
    for (int y = chin; y <= neckEnd; ++y) {
        const cv::Point2d p(f(y), y);
        const double d =
            ((b - a).x * (p - a).y - (b - a).y * (p - a).x) / std::max(1.0, cv::norm(b - a));
        if (-d > deepest) {
            deepest = -d;
            corner = y;
        }
    }
    // S1: up the forehead from the brow ridge to where its skin turns to hair; else as the
    // sample has it.
    const auto colourAt = [&rgb](double x, int y) {
        return cv::Vec3f(
            rgb.at<cv::Vec3b>(std::clamp(y, 0, rgb.rows - 1), std::clamp(int(x), 0, rgb.cols - 1)));
    };
    const double inset = std::max(2.0, 0.015 * u);
    const cv::Vec3f skin = colourAt(f(brow) + inset, brow);
    const int expected = clampRow(brow + sampleShare(1, 3, 8) * (nose - brow));
    int hairline = expected;
    bool seen = false;
    const int sustained = std::max(2, int(0.03 * u));
    for (int y = brow, away = 0; y > top; --y) {
        if (cv::norm(colourAt(f(y) + inset, y) - skin) > 60) {
            if (++away == sustained) {
                hairline = y + away;
                seen = true;
                break;
            }
        } else {
            away = 0;
        }
    }
    // How sure: the hairline only where it was seen, and about where a forehead ends (a
    // fringe ends low, a receding hairline or a bald head high); the chin's points only where
    // skin is seen under the lips (not a beard); the points inside the head follow the rest.
    confidence.fill(1);
    const double share = double(brow - hairline) / std::max(1, brow - expected);
    // Above the brow a forehead goes back; an outline standing forward of the brow there is a
    // cap's brim or hair over the forehead, whose edge is no hairline either.
    const bool overhang = f(most(top, brow - 0.05 * u)) < f(brow) - 0.05 * u;
    const bool hairlineSeen = seen && share > 0.6 && share < 1.5 && !overhang && ceiling == top;
    confidence[0] = confidence[1] = hairlineSeen ? 0.7f : 0.2f;
    // An edge far from where a forehead ends is a fringe's or a cap's, not the hairline: the
    // hairline is then where the sample has it, not on the hair's outline.
    if (!hairlineSeen)
        hairline = expected;
    for (std::size_t n : {4, 8, 12})
        confidence[n] = 0.6f;
    if (!browStandsOut)
        confidence[2] = 0.3f;
    if (cv::norm(colourAt(f(chinFront) + 2 * inset, chinFront) - skin) > 60)
        confidence[13] = confidence[14] = confidence[15] = 0.3f;
    const auto onFront = [&](int y) { return cv::Point2f(float(f(y)), float(y) + 0.5f); };
    std::array<cv::Point2f, 17> s;
    s[0] = onFront(hairline);
    s[1] = onFront(clampRow(hairline + sampleShare(2, 1, 8) * (nose - hairline)));
    s[2] = onFront(brow);
    s[3] = onFront(root);
    s[6] = onFront(clampRow(root + sampleShare(7, 4, 8) * (nose - root)));
    s[7] = onFront(nose);
    s[16] = onFront(junction);
    s[9] = onFront(upperLip);
    s[10] = onFront(mouth);
    s[11] = onFront(lowerLip);
    s[13] = onFront(fold);
    s[14] = onFront(chin);
    s[15] = onFront(corner);
    // S6: the back of the head at the height the sample has it.
    const int back = clampRow(root + sampleShare(6, 4, 8) * (nose - root));
    s[5] = cv::Point2f(float(rows.last[std::size_t(back)]), float(back) + 0.5f);
    // Far from where the face's proportions put the back of the head, the outline there is a
    // bun's, long hair's or the room's: S6 is then where the sample has it, to check.
    {
        std::array<cv::Point2f, 17> proportioned = s;
        carryFromSample(proportioned, {1, 2, 3, 4, 7, 8, 10, 11, 12, 15, 17}, {6});
        const double head = std::max(1.0, double(cv::norm(s[14] - s[0])));
        if (cv::norm(s[5] - proportioned[5]) > BackApart * head) {
            s[5] = proportioned[5];
            confidence[5] = 0.3f;
        }
    }
    // S5, S9, S13 lie inside the head: as on the sample, carried by the contour points.
    if (confidence[5] < 0.5f) // not by a back of the head that is itself estimated
        carryFromSample(s, {1, 2, 3, 4, 7, 8, 10, 11, 12, 14, 15, 16, 17}, {5, 9, 13});
    else
        carryFromSample(s, {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17}, {5, 9, 13});
    // Under a cap's brim the forehead's top is the cap's: the hairline and S2 are where the
    // sample has them, carried by the face below.
    if (ceiling > top)
        carryFromSample(s, {3, 4, 7, 8, 10, 11, 12, 15, 17}, {1, 2});
    // Under a beard the chin's outline is the beard's: the chin's points (S14, S15, S16) are
    // where the sample has them, carried by the points of the face above it that are seen.
    if (confidence[13] < 0.5f)
        carryFromSample(s, {3, 4, 7, 8, 10, 11, 12, 17}, {14, 15, 16});
    // The points inside the head (S5, S9, S13) and the back of the head (S6) stay within the
    // silhouette, between its front and its back at their height: carried by the sample's
    // proportions behind a head whose hair the silhouette lost (dark hair before a dark wall), or
    // by a hairline taken too high, they would stand on the wall. One moved is marked to check.
    for (const std::size_t n : {4u, 5u, 8u, 12u}) {
        const std::size_t y = std::size_t(clampRow(s[n].y));
        if (rows.first[y] < 0)
            continue;
        const float front = float(rows.first[y]) + 0.5f, back = float(rows.last[y]) - 0.5f;
        if (s[n].x < front || s[n].x > back) {
            s[n].x = std::clamp(s[n].x, front, std::max(front, back));
            confidence[n] = std::min(confidence[n], 0.3f);
        }
    }
    return s;
}

} // namespace

namespace {

/** Which way it looks (true: to the right): where its nose is from its ears. */
bool looksRight(const DetectedFace& face) {
    return face.points[2].x > (face.points[4].x + face.points[5].x) / 2;
}

/** Whether a frontal face stands clearly in the picture (the cascade's windows agree on it as
 *  they do on a face seen from the front, and it is as large as a head in a portrait). A
 *  profile does not set the frontal cascade off. Without the cascade, nothing is known. */
bool frontalFaceIn(const cv::Mat& work) {
    thread_local cv::CascadeClassifier cascade(KALVORA_FACE_CASCADE);
    if (cascade.empty())
        return false;
    cv::Mat grey;
    cv::cvtColor(work, grey, cv::COLOR_RGB2GRAY);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> faces;
    std::vector<int> hits;
    const int least = std::min(work.cols, work.rows) / 6;
    cascade.detectMultiScale(grey, faces, hits, 1.1, 3, 0, cv::Size(least, least));
    return std::any_of(hits.begin(), hits.end(), [](int n) { return n >= FrontalHits; });
}

/** How far each landmark on the face's outline is from the sample's, after the turn, scale and
 *  shift that bring them nearest, in head lengths (S1 to S15); the others (the hairline and the
 *  back of the head go with the hair, S5, S6, S9 and S13 follow the rest) are 0, and so are
 *  those `estimated` from the others rather than seen: they say nothing of the outline. */
std::array<double, 17> offShape(const std::array<cv::Point2f, 17>& points,
                                const std::array<bool, 17>& estimated) {
    std::vector<int> outline;
    for (int n : {3, 4, 7, 8, 10, 11, 12, 14, 15, 16, 17})
        if (!estimated[std::size_t(n - 1)])
            outline.push_back(n);
    std::vector<cv::Point2f> from, to;
    for (int n : outline) {
        from.push_back(sample(n));
        to.push_back(points[std::size_t(n - 1)]);
    }
    const cv::Matx23d fit = similarity(from, to);
    const double head = std::max(1.0, double(cv::norm(points[14] - points[0])));
    std::array<double, 17> off{};
    for (std::size_t i = 0; i < from.size(); ++i) {
        const cv::Point2d p(fit(0, 0) * from[i].x + fit(0, 1) * from[i].y + fit(0, 2),
                            fit(1, 0) * from[i].x + fit(1, 1) * from[i].y + fit(1, 2));
        off[std::size_t(outline[i] - 1)] = cv::norm(p - cv::Point2d(to[i])) / head;
    }
    return off;
}

double rootMeanSquare(const std::array<double, 17>& off) {
    double sum = 0;
    int n = 0;
    for (double d : off)
        if (d > 0) {
            sum += d * d;
            ++n;
        }
    return n ? std::sqrt(sum / n) : 0;
}

} // namespace

/** Whether the cheek — behind the profile line from the nose's bridge (S7) down to the fold
 *  above the chin (S14), from 8 % to 20 % of the head length in — looks like skin: reddish, as
 *  skin of every colour is (a* of CIELAB above a neutral grey's by 5 or more), and of one tone
 *  but for shading and a beard (lightness spread under 45 of 255). A picture with hardly any
 *  colour (black and white) says nothing, and passes. */
bool cheekIsSkin(const cv::Mat& rgb, const Rows& rows, const std::array<cv::Point2f, 17>& points) {
    const double head = cv::norm(points[14] - points[0]);
    std::vector<cv::Vec3b> cheek;
    for (int y = std::max(0, int(points[6].y)); y < std::min(rgb.rows, int(points[13].y)); ++y) {
        const int front = rows.first[std::size_t(y)];
        if (front < 0)
            continue;
        for (int x = int(front + 0.08 * head); x < int(front + 0.2 * head) && x < rgb.cols; ++x)
            cheek.push_back(rgb.at<cv::Vec3b>(y, x));
    }
    if (cheek.size() < 20)
        return true;
    cv::Mat lab;
    cv::cvtColor(cv::Mat(int(cheek.size()), 1, CV_8UC3, cheek.data()), lab, cv::COLOR_RGB2Lab);
    cv::Scalar mean, spread;
    cv::meanStdDev(lab, mean, spread);
    cv::Mat whole;
    cv::cvtColor(rgb, whole, cv::COLOR_RGB2Lab);
    cv::Scalar wholeMean, wholeSpread;
    cv::meanStdDev(whole, wholeMean, wholeSpread);
    if (std::max(wholeSpread[1], wholeSpread[2]) < 2 && std::abs(wholeMean[1] - 128) < 3)
        return true; // no colour to judge by
    return mean[1] >= 133 && spread[0] < 45;
}

cv::Mat flipped(const cv::Mat& picture) {
    cv::Mat mirrored;
    cv::flip(picture, mirrored, 1);
    return mirrored;
}

/** The landmarks of a silhouette (`mask`, over `rgb`, looking left) turned by SecondLookDegrees
 *  about the picture's centre, brought back unturned; none when the turned one gives none. */
std::vector<cv::Point2f> secondLookAt(const cv::Mat& rgb, const cv::Mat& mask) {
    const cv::Point2f centre(rgb.cols / 2.0f - 0.5f, rgb.rows / 2.0f - 0.5f);
    const cv::Mat turn = cv::getRotationMatrix2D(centre, SecondLookDegrees, 1);
    cv::Mat turnedMask, turnedRgb, back;
    cv::warpAffine(mask, turnedMask, turn, mask.size(), cv::INTER_NEAREST);
    cv::warpAffine(rgb, turnedRgb, turn, rgb.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    const Rows rows = rowsOf(turnedMask);
    if (rows.top < 0)
        return {};
    std::array<float, 17> unused{};
    const auto found = landmarksOf(rows, turnedRgb, unused);
    if (!found)
        return {};
    cv::invertAffineTransform(turn, back);
    std::vector<cv::Point2f> points;
    for (const cv::Point2f& p : *found) { // pixel centres at +0.5, as the warp wants them
        const cv::Point2f q = p - cv::Point2f(0.5f, 0.5f);
        points.emplace_back(float(back.at<double>(0, 0) * q.x + back.at<double>(0, 1) * q.y +
                                  back.at<double>(0, 2)) +
                                0.5f,
                            float(back.at<double>(1, 0) * q.x + back.at<double>(1, 1) * q.y +
                                  back.at<double>(1, 2)) +
                                0.5f);
    }
    return points;
}

std::variant<Profile, NoProfile> findProfile(const cv::Mat& rgb, const ProfileModels& models) {
    if (rgb.empty())
        return NoProfile::NoHead;
    PersonModel* person = models.person;
    std::optional<Head> head = headIn(rgb, person, models.detector);
    if (!head)
        return NoProfile::NoHead;
    if (frontalFaceIn(head->work))
        return NoProfile::NotAProfile;
    // A head small in a large photo is looked at again on a crop about it, as large as the
    // first look saw the whole photo.
    cv::Point2f offset(0, 0);
    {
        const Rows& r = head->rows;
        const int height = r.bottom - r.top;
        int left = head->work.cols, right = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            if (r.first[std::size_t(y)] >= 0) {
                left = std::min(left, r.first[std::size_t(y)]);
                right = std::max(right, r.last[std::size_t(y)]);
            }
        if (height > 8 && height < head->work.rows / 2) {
            const double margin = 0.4 * height;
            cv::Rect crop(cv::Point(int((left - margin) / head->shrink),
                                    int((r.top - margin) / head->shrink)),
                          cv::Point(int((right + margin) / head->shrink),
                                    int((r.bottom + margin) / head->shrink)));
            crop &= cv::Rect(0, 0, rgb.cols, rgb.rows);
            if (std::optional<Head> closer = headIn(rgb(crop), person, models.detector)) {
                head = std::move(closer);
                offset = cv::Point2f(float(crop.x), float(crop.y));
            }
        }
    }
    const cv::Mat& work = head->work;
    const cv::Mat& mask = head->mask;
    const Rows& rows = head->rows;
    // A head fills a good part of a profile photo; less is no head.
    if (rows.top < 0 || rows.bottom - rows.top < work.rows / 4 ||
        std::size_t(cv::countNonZero(mask)) < work.total() / 20)
        return NoProfile::NoHead;
    const int height = rows.bottom - rows.top;
    const int faceFrom = rows.top + height / 5;
    const int faceTo = rows.top + height * 4 / 5;
    const double unevenLeft = unevenness(rows.first, faceFrom, faceTo, height);
    const double unevenRight = unevenness(rows.last, faceFrom, faceTo, height);
    // Which way the face looks, from the face where the detector sees it: its nose well to one
    // side of its ears. A fringe, a bun or a strong chin can make the outline's bends mislead.
    const std::optional<DetectedFace>& seen = head->face;
    // A face in profile bends on one side, the back of a head is smooth: where the detector sees
    // no face in profile, smooth both ways (the back of a head, a thing), or as uneven one way as
    // the other, is no profile. A face the detector sees is, however its hair (a bun, long hair)
    // makes the back of the head bend.
    if (!seen && (std::max(unevenLeft, unevenRight) < Uneven ||
                  std::max(unevenLeft, unevenRight) < 1.2 * std::min(unevenLeft, unevenRight)))
        return NoProfile::NotAProfile;
    Profile profile;
    profile.facesRight = seen ? looksRight(*seen) : unevenRight > unevenLeft;
    cv::Mat looking = work;
    Rows looked = rows;
    if (profile.facesRight) {
        looking = cv::Mat();
        cv::flip(work, looking, 1);
        // The mirrored silhouette's rows: its first column is the original's last, mirrored.
        for (std::size_t y = 0; y < rows.first.size(); ++y)
            if (rows.first[y] >= 0) {
                looked.first[y] = work.cols - rows.last[y];
                looked.last[y] = work.cols - rows.first[y];
            }
    }
    const auto found = landmarksOf(
        looked, looking, profile.confidence,
        seen ? std::optional<float>(seen->points[2].y) : std::nullopt,
        seen ? std::optional<float>(
                   std::max(1.0f, seen->points[3].y - (seen->points[0].y + seen->points[1].y) / 2))
             : std::nullopt);
    if (!found)
        return NoProfile::NoHead;
    // Evidence that a person is there at all: the cheek behind the profile line is skin, not
    // the shelves and walls of a room that an outline alone can look like a head in.
    if (!cheekIsSkin(looking, looked, *found))
        return NoProfile::NotAProfile;
    // An outline far from the sample's is still a profile: a nose, a chin or a brow unlike the
    // sample's. Only one that is no head's at all is refused; where the outline strays from
    // the sample's, its points are the user's to check.
    std::array<bool, 17> estimated{};
    estimated[2] =
        profile.confidence[2] < 0.5f; // a brow with no ridge, put where the sample has it
    const std::array<double, 17> off = offShape(*found, estimated);
    if (rootMeanSquare(off) > NoHeadShape)
        return NoProfile::NotAProfile;
    for (std::size_t i = 0; i < off.size(); ++i)
        if (off[i] > OffShape)
            profile.confidence[i] = std::min(profile.confidence[i], 0.3f);
    const auto inPhoto = [&](cv::Point2f p) {
        if (profile.facesRight)
            p.x = float(work.cols) - p.x;
        return p / float(head->shrink) + offset;
    };
    // Where the detector sees the face, the outline's face is as long as that face: an outline
    // that is only a piece of the head, or the head merged with the room, is not placed on.
    if (seen) {
        const double span =
            std::max(1.0f, seen->points[3].y - (seen->points[0].y + seen->points[1].y) / 2);
        const double rootToChin = cv::norm((*found)[3] - (*found)[14]) / span;
        if (rootToChin < RootToChinLeast || rootToChin > RootToChinMost)
            return NoProfile::NotAProfile;
    }
    // Where the detector sees the face, the outline's nose tip (S8) is its nose: an outline whose
    // nose is elsewhere is of something else (a room merged with the head), not to be placed on.
    if (seen) {
        cv::Point2f tip = (*found)[7];
        if (profile.facesRight)
            tip.x = float(work.cols) - tip.x;
        if (cv::norm(tip - seen->points[2]) > NoseApart * seen->size)
            return NoProfile::NotAProfile;
    }
    for (std::size_t i = 0; i < found->size(); ++i)
        profile.points[i] = inPhoto((*found)[i]);
    for (int y = std::max(looked.top, 0); y <= looked.bottom; ++y)
        if (looked.first[std::size_t(y)] >= 0)
            profile.frontLine.push_back(
                inPhoto({float(looked.first[std::size_t(y)]), float(y) + 0.5f}));
    for (const cv::Point2f& p : secondLookAt(looking, profile.facesRight ? flipped(mask) : mask))
        profile.secondLook.push_back(inPhoto(p));
    return profile;
}

} // namespace kalvora::vision
