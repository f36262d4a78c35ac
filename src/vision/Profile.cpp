#include "Profile.h"

#include "landmarks/Landmarks.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace kalvora::vision {

namespace {

constexpr int WorkSide = 400; // the long side of the copy the silhouette is found on

/** The sample's side landmark n (S1 = 1), in rectangle units. */
cv::Point2f sample(int n) {
    const TPointF p = SideLandmarkTable[std::size_t(n - 1)].sample;
    return {p.X, p.Y};
}

/** Where the sample puts landmark `n` between landmarks `a` and `b`, as a fraction of the way. */
float sampleShare(int n, int a, int b) {
    return (sample(n).y - sample(a).y) / (sample(b).y - sample(a).y);
}

/** The head as a mask: GrabCut from the picture less a thin border, which is background; then
 *  the largest piece, its holes filled. On a plain background (a wall, a sheet) GrabCut starts
 *  from what differs from the border's colour, since skin may be near a light wall's colour. */
cv::Mat silhouette(const cv::Mat& rgb) {
    const int mx = std::max(2, rgb.cols / 30), my = std::max(2, rgb.rows / 30);
    const cv::Rect inner(mx, my, rgb.cols - 2 * mx, rgb.rows - 2 * my);
    cv::Mat border(rgb.size(), CV_8UC1, cv::Scalar(255));
    border(inner).setTo(0);
    // The wall's colour: the most common colour of the border, in coarse bins; the wall is plain
    // when most of the border is near it (a shoulder or the neck may reach the border).
    std::map<int, int> bins;
    for (int y = 0; y < rgb.rows; ++y)
        for (int x = 0; x < rgb.cols; ++x)
            if (border.at<uchar>(y, x)) {
                const cv::Vec3b c = rgb.at<cv::Vec3b>(y, x);
                ++bins[(c[0] / 8) << 10 | (c[1] / 8) << 5 | (c[2] / 8)];
            }
    const int key = std::max_element(bins.begin(), bins.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                    })->first;
    const cv::Scalar wall(((key >> 10) & 31) * 8 + 4, ((key >> 5) & 31) * 8 + 4,
                          (key & 31) * 8 + 4);
    cv::Mat difference;
    cv::absdiff(rgb, wall, difference);
    std::vector<cv::Mat> channels;
    cv::split(difference, channels);
    const cv::Mat apart = cv::max(cv::max(channels[0], channels[1]), channels[2]) > 14;
    const bool plain = cv::countNonZero(apart & border) < cv::countNonZero(border) / 3;
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    cv::Mat labels(rgb.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    cv::Mat bgd, fgd;
    // GrabCut starts its colour models from random draws: seeded, the same photo gives the same
    // silhouette every time, and so the same answer to which way it looks.
    cv::theRNG().state = 0x4b616c766f7261;
    if (plain) {
        labels(inner).setTo(cv::GC_PR_BGD);
        labels(inner).setTo(cv::GC_PR_FGD, apart(inner));
        cv::grabCut(bgr, labels, inner, bgd, fgd, 2, cv::GC_INIT_WITH_MASK);
    } else {
        cv::grabCut(bgr, labels, inner, bgd, fgd, 4, cv::GC_INIT_WITH_RECT);
    }
    cv::Mat mask = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Mat head = cv::Mat::zeros(rgb.size(), CV_8UC1);
    if (contours.empty())
        return head;
    const auto largest = std::max_element(contours.begin(), contours.end(), [](auto& a, auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    cv::drawContours(head, contours, int(largest - contours.begin()), cv::Scalar(255), cv::FILLED);
    return head;
}

/** Per row, the first and the last column of the mask; -1 in a row it does not reach. */
struct Rows {
    std::vector<int> first, last;
    int top = -1, bottom = -1;
};

Rows rowsOf(const cv::Mat& mask) {
    Rows r;
    r.first.assign(std::size_t(mask.rows), -1);
    r.last.assign(std::size_t(mask.rows), -1);
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* row = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x)
            if (row[x]) {
                if (r.first[std::size_t(y)] < 0)
                    r.first[std::size_t(y)] = x;
                r.last[std::size_t(y)] = x + 1;
            }
        if (r.first[std::size_t(y)] >= 0) {
            if (r.top < 0)
                r.top = y;
            r.bottom = y;
        }
    }
    return r;
}

/** How far the most forward bump of one side stands out of that side's run, over the rows of
 *  the face: a nose stands out, the back of a skull is smooth. */
double bump(const std::vector<int>& edge, int from, int to, int sign) {
    const int half = std::max(2, (to - from) / 8);
    double most = 0;
    for (int y = from + half; y < to - half; ++y) {
        double sum = 0;
        for (int k = -half; k <= half; ++k)
            sum += sign * edge[std::size_t(y + k)];
        most = std::max(most, sign * edge[std::size_t(y)] - sum / (2 * half + 1));
    }
    return most;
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
std::optional<std::array<cv::Point2f, 17>> landmarksOf(const Rows& rows, const cv::Mat& rgb) {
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

    // The nose tip: the most forward point of the face's rows.
    const int nose = argBest(top + height / 4, top + height * 3 / 4, f, 0.5);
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
    const int root = least(nose - 0.45 * u, nose - 0.05 * u); // S4, deepest above the nose
    const int brow = most(root - 0.3 * u, root);              // S3, the brow ridge
    const int junction = least(nose, nose + 0.15 * u);        // S17, under the nose
    const int upperLip = most(junction, junction + 0.1 * u);  // S10
    const int mouth = least(upperLip, upperLip + 0.12 * u);   // S11, where the lips meet
    const int lowerLip = most(mouth, mouth + 0.1 * u);        // S12
    const int fold = least(lowerLip, lowerLip + 0.12 * u);    // S14, above the chin
    const int chinFront = most(fold, fold + 0.15 * u);
    // S15: where the chin turns from going down to going back.
    const int step = std::max(1, int(0.02 * u));
    int chin = chinFront;
    while (chin < chinFront + 0.15 * u && f(chin + step) - f(chin) <= step)
        ++chin;
    // S16: the corner where the underside of the jaw meets the neck, farthest from the chord.
    const int neckEnd = clampRow(chin + 0.35 * u);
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
    int hairline = clampRow(brow + sampleShare(1, 3, 8) * (nose - brow));
    const int sustained = std::max(2, int(0.03 * u));
    for (int y = brow, away = 0; y > top; --y) {
        if (cv::norm(colourAt(f(y) + inset, y) - skin) > 60) {
            if (++away == sustained) {
                hairline = y + away;
                break;
            }
        } else {
            away = 0;
        }
    }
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
    // S5, S9, S13 lie inside the head: as on the sample, carried by the contour points.
    std::vector<cv::Point2f> from, to;
    for (int n : {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17}) {
        from.push_back(sample(n));
        to.push_back(s[std::size_t(n - 1)]);
    }
    const cv::Matx23d carry = similarity(from, to);
    for (int n : {5, 9, 13}) {
        const cv::Point2f p = sample(n);
        s[std::size_t(n - 1)] = {float(carry(0, 0) * p.x + carry(0, 1) * p.y + carry(0, 2)),
                                 float(carry(1, 0) * p.x + carry(1, 1) * p.y + carry(1, 2))};
    }
    return s;
}

} // namespace

std::optional<Profile> findProfile(const cv::Mat& rgb) {
    if (rgb.empty())
        return std::nullopt;
    const double shrink = std::min(1.0, WorkSide / double(std::max(rgb.cols, rgb.rows)));
    cv::Mat work;
    cv::resize(rgb, work, cv::Size(), shrink, shrink, cv::INTER_AREA);
    // A picture of one colour, or nearly, holds no head (and would leave GrabCut nothing to
    // tell apart).
    cv::Scalar mean, spread;
    cv::meanStdDev(work, mean, spread);
    if (std::max({spread[0], spread[1], spread[2]}) < 4)
        return std::nullopt;
    const cv::Mat mask = silhouette(work);
    const Rows rows = rowsOf(mask);
    // A head fills a good part of a profile photo; less is no head.
    if (rows.top < 0 || rows.bottom - rows.top < work.rows / 4 ||
        std::size_t(cv::countNonZero(mask)) < work.total() / 20)
        return std::nullopt;
    const int faceFrom = rows.top + (rows.bottom - rows.top) / 5;
    const int faceTo = rows.top + (rows.bottom - rows.top) * 4 / 5;
    Profile profile;
    profile.facesRight =
        bump(rows.last, faceFrom, faceTo, 1) > bump(rows.first, faceFrom, faceTo, -1);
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
    const auto found = landmarksOf(looked, looking);
    if (!found)
        return std::nullopt;
    for (std::size_t i = 0; i < found->size(); ++i) {
        cv::Point2f p = (*found)[i];
        if (profile.facesRight)
            p.x = float(work.cols) - p.x;
        profile.points[i] = p / float(shrink);
    }
    return profile;
}

} // namespace kalvora::vision
