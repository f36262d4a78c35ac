#include "Silhouette.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>

namespace kalvora::vision {

namespace {

// The person model's map: below PersonSeen at its highest it has seen no one to go by; the
// person is where it exceeds PersonShare of its highest, and at least PersonFloor.
constexpr double PersonSeen = 0.05;
constexpr double PersonShare = 0.2;
constexpr double PersonFloor = 0.02;
constexpr double PersonSure = 0.95;
// A face the detector is this sure of, its nose this far (of its box) to one side of its ears,
// is seen in profile; the drawn profiles' noses stand 0.6 to 0.7 aside.
constexpr float FacingSure = 0.6f;
constexpr float FacingSide = 0.3f;
// Below the mouth, in spans from the eyes to the mouth, where the head's silhouette ends: the
// chin lies 0.3 to 0.9 spans below the mouth and the jaw's corner (S16) 0.4 to 1.2 on the heads
// worked on (drawn by two hands). The neck is cut at its narrowest between NeckFrom and NeckTo
// spans down: below the jaw, above the shoulders and the shirt, however wide or high they are.
constexpr float NeckFrom = 1.2f;
constexpr float NeckTo = 2.2f;

/** Where a head may be in a busy picture, from its face's skin: the largest patch of skin
 *  colours (in YCbCr, which holds for light and dark skin alike) that does not reach the
 *  picture's edge, and round it the room a head in profile takes (the crown above, the back of
 *  the head and the hair behind, the nose in front, either way). `core` gets the patch's inside.
 *  Nothing when there is no such patch. */
std::optional<cv::Rect> headBox(const cv::Mat& rgb, cv::Mat& core) {
    cv::Mat ycrcb, skin;
    cv::cvtColor(rgb, ycrcb, cv::COLOR_RGB2YCrCb);
    cv::inRange(ycrcb, cv::Scalar(50, 136, 80), cv::Scalar(255, 180, 130), skin);
    cv::morphologyEx(skin, skin, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(skin, labels, stats, centres, 8);
    // The face and the neck below it may run out at the bottom, not at the other edges. Of the
    // patches left, the largest, but a face has holes (an eye, the lips, a nostril) where a
    // thing of skin's colour mostly has none, does not fill its box, and is high in the picture.
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(labels > 0, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    std::vector<int> holes(std::size_t(count), 0);
    for (std::size_t c = 0; c < contours.size(); ++c)
        if (hierarchy[c][3] >= 0 && cv::contourArea(contours[c]) >= 4) {
            const cv::Point at = contours[std::size_t(hierarchy[c][3])].front();
            ++holes[std::size_t(labels.at<int>(at))];
        }
    int best = 0;
    double bestScore = 0;
    for (int i = 1; i < count; ++i) {
        const cv::Rect r(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                         stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        const bool atEdge = r.x == 0 || r.y == 0 || r.br().x == rgb.cols;
        const double score = area * std::min(1.0, 2 * (1 - area / double(r.area()))) *
                             (holes[std::size_t(i)] > 0 ? 1 : 0.2) *
                             (1 - 0.5 * centres.at<double>(i, 1) / rgb.rows);
        if (!atEdge && area > int(rgb.total() / 500) && score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best == 0)
        return std::nullopt;
    const int x = stats.at<int>(best, cv::CC_STAT_LEFT), y = stats.at<int>(best, cv::CC_STAT_TOP);
    const int w = stats.at<int>(best, cv::CC_STAT_WIDTH),
              h = stats.at<int>(best, cv::CC_STAT_HEIGHT);
    const int room = h * 2 / 5;
    // The head's for certain: the patch's middle, not what of it may reach out to a thing of
    // skin's colour beside the head.
    cv::Mat middle = cv::Mat::zeros(rgb.size(), CV_8UC1);
    cv::circle(middle, cv::Point(x + w / 2, y + h / 3), std::min(w, h) / 3, cv::Scalar(255),
               cv::FILLED);
    cv::erode(labels == best, core, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)));
    core &= middle;
    const cv::Rect box = cv::Rect(x - room, y - room, w + 2 * room, h + room) &
                         cv::Rect(1, 1, rgb.cols - 2, rgb.rows - 2);
    return box.area() > 0 ? std::optional(box) : std::nullopt;
}

/** The largest piece of a mask, its holes filled; nothing where the mask is empty. */
cv::Mat largestPiece(const cv::Mat& mask) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Mat piece = cv::Mat::zeros(mask.size(), CV_8UC1);
    if (contours.empty())
        return piece;
    const auto largest = std::max_element(contours.begin(), contours.end(), [](auto& a, auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    cv::drawContours(piece, contours, int(largest - contours.begin()), cv::Scalar(255), cv::FILLED);
    return piece;
}

/** GrabCut's start from the person model's map: what it sees nothing of, well away from the
 *  person, is background for certain; the rest is the person's as the map says, GrabCut then
 *  finding the edge. The map is near 0 outside a person even where it is unsure inside one (a
 *  drawing, a dim photo), so its own highest value sets what counts as the person. None where
 *  it sees too little to go by. */
std::optional<cv::Mat> personStart(const cv::Mat& person) {
    double highest = 0;
    cv::minMaxLoc(person, nullptr, &highest);
    if (!(highest >= PersonSeen))
        return std::nullopt;
    const cv::Mat likely = person > std::max(PersonFloor, PersonShare * highest);
    const int seen = cv::countNonZero(likely);
    if (std::size_t(seen) < person.total() / 40)
        return std::nullopt;
    // A map unsure of much of what it sees (a drawing, a dim photo) may miss the hair or a bald
    // crown: it is not gone by.
    if (cv::countNonZero(person > 0.5) < PersonSure * seen)
        return std::nullopt;
    const int reach = std::max(3, std::max(person.cols, person.rows) / 25);
    cv::Mat near;
    cv::dilate(
        likely, near,
        cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * reach + 1, 2 * reach + 1)));
    cv::Mat labels(person.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    labels.setTo(cv::GC_PR_BGD, near);
    labels.setTo(cv::GC_PR_FGD, likely);
    return labels;
}

/** The head as a mask: GrabCut from the picture less a thin border, which is background; then
 *  the largest piece, its holes filled. On a plain background (a wall, a sheet) GrabCut starts
 *  from what differs from the border's colour, since skin may be near a light wall's colour. In
 *  a busy picture it starts from the person model's map (`person`, empty without the model)
 *  where that sees the person, else from the face's skin. */
cv::Mat silhouette(const cv::Mat& rgb, const cv::Mat& person) {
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
    // In a busy picture the head's box is known from its face's skin: what lies outside it is
    // background for certain, whatever its colour, and the skin is the head's.
    cv::Mat skin;
    const std::optional<cv::Rect> box = headBox(rgb, skin);
    const cv::Rect within = box ? *box & inner : inner;
    // Before a plain wall GrabCut needs no help (and the map, unsure of a drawing's hair or a
    // bald crown, would cut them off); in a busy picture the map keeps the room away.
    const std::optional<cv::Mat> started = person.empty() ? std::nullopt : personStart(person);
    if (started) {
        started->copyTo(labels);
    } else if (plain) {
        labels(within).setTo(cv::GC_PR_BGD);
        labels(within).setTo(cv::GC_PR_FGD, apart(within));
    } else {
        labels(within).setTo(cv::GC_PR_FGD);
        if (box)
            labels.setTo(cv::GC_FGD, skin);
    }
    cv::grabCut(bgr, labels, within, bgd, fgd, plain ? 2 : 4, cv::GC_INIT_WITH_MASK);
    cv::Mat mask = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    return largestPiece(mask);
}

/** The mask's rows below the face's neck cleared, `face` seen on the same picture; then its
 *  largest piece. */
void cutBelowFace(cv::Mat& mask, const DetectedFace& face) {
    const float eyes = (face.points[0].y + face.points[1].y) / 2;
    const float mouth = face.points[3].y;
    const float span = std::max(1.0f, mouth - eyes);
    const int from = std::clamp(int(mouth + NeckFrom * span), 0, mask.rows - 1);
    const int to = std::clamp(int(mouth + NeckTo * span), from, mask.rows - 1);
    int neck = to, narrowest = mask.cols + 1;
    for (int y = from; y <= to; ++y) {
        const int width = cv::countNonZero(mask.row(y));
        if (width > 0 && width <= narrowest) {
            narrowest = width;
            neck = y;
        }
    }
    mask.rowRange(neck + 1, mask.rows).setTo(0);
    mask = largestPiece(mask);
}

/** The mask's rows below the neck cleared: once the silhouette has narrowed from the head to
 *  a neck, where it grows wider than the head (shoulders, a shirt), the narrowest row between. */
void cutAtNeck(cv::Mat& mask, const Rows& rows) {
    const auto widthAt = [&rows](int y) {
        return rows.first[std::size_t(y)] < 0
                   ? 0
                   : rows.last[std::size_t(y)] - rows.first[std::size_t(y)];
    };
    int head = 0, neck = -1;
    for (int y = rows.top; y <= rows.bottom; ++y) {
        const int width = widthAt(y);
        if (neck < 0) {
            head = std::max(head, width);
            if (width < head * 3 / 4)
                neck = y;
        } else if (width < widthAt(neck)) {
            neck = y;
        } else if (width > head * 23 / 20) {
            mask.rowRange(neck + 1, mask.rows).setTo(0);
            return;
        }
    }
}

} // namespace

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

std::optional<DetectedFace> faceInProfile(FaceDetector& detector, const cv::Mat& picture) {
    const std::vector<DetectedFace> faces = detector.detect(picture, FacingSure);
    if (faces.empty())
        return std::nullopt;
    const DetectedFace& face = faces.front();
    if (std::abs(face.points[2].x - (face.points[4].x + face.points[5].x) / 2) <
        FacingSide * face.size)
        return std::nullopt;
    return face;
}

std::optional<Head> headIn(const cv::Mat& rgb, PersonModel* personModel, FaceDetector* detector) {
    Head h;
    h.shrink = std::min(1.0, WorkSide / double(std::max(rgb.cols, rgb.rows)));
    cv::resize(rgb, h.work, cv::Size(), h.shrink, h.shrink, cv::INTER_AREA);
    // A picture of one colour, or nearly, holds no head (and would leave GrabCut nothing to
    // tell apart).
    cv::Scalar mean, spread;
    cv::meanStdDev(h.work, mean, spread);
    if (std::max({spread[0], spread[1], spread[2]}) < 4)
        return std::nullopt;
    h.mask = silhouette(h.work, personModel ? personModel->probability(h.work) : cv::Mat());
    const Rows all = rowsOf(h.mask);
    if (all.top < 0)
        return std::nullopt;
    if (detector)
        h.face = faceInProfile(*detector, h.work);
    if (h.face)
        cutBelowFace(h.mask, *h.face);
    else
        cutAtNeck(h.mask, all);
    h.rows = rowsOf(h.mask);
    if (h.rows.top < 0)
        return std::nullopt;
    return h;
}

} // namespace kalvora::vision
