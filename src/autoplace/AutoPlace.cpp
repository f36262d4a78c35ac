#include "AutoPlace.h"

#include "PhotoLoader.h"
#include "vision/FaceMesh.h"
#include "vision/Profile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <mutex>
#include <optional>

namespace kalvora {

namespace {

constexpr QSize FrontPixels(1600, 1600);
constexpr QSize SidePixels(800, 800);
constexpr int MinimumSide = 32; // pixels of the decoded photo: less holds no face to find

// How uncertain each automatically placed front point is, by point (P1 first): a standard
// deviation on each axis, in % of the distance between the eye centres. Fitted on the tuning part
// of the validation set (the portrait grace_hopper.jpg in seven stands and the program's own
// drawn sample face in four; see the calibration test), the two sides of a pair alike, no point
// below 2 %: points that the model and a person define alike (eye corners, the nose's middle, the
// mouth) are sure to about 2 %, the nostril wings, lower lip, jaw and chin 3-7 %, the cheeks and
// brows' middle 7-10 %, the hairline 12 %.
constexpr std::array<double, 28> FrontSigmaPercent{
    12.4, 12.4, 12.4,                // P1-P3
    4.2,                             // P4
    2.8,  7.1,  7.1,  2.8,           // P5-P8
    2.5,  2.0,  2.0,  2.5,           // P9-P12
    9.7,  9.7,                       // P13, P14
    2.1,  2.0,  2.0,  2.0, 4.0, 4.0, // P15-P20
    3.9,  3.9,                       // P21, P22
    2.0,  2.0,  2.0,  3.0,           // P23-P26
    6.9,  6.9                        // P27, P28
};
// The side, in % of the head length: how far each point lies from where people put it, as a
// median, on profiles drawn in another hand than the finder was written for (the tuning half of
// that set; the other half is held apart to check them), never below what the project's own
// drawn heads show. The nose, the brow and the chin's outline are sure to 1.5-3 %; where the
// lips meet (S11) and the points inside the head (S5, S9, S13) go by proportions and are 4-10 %
// off; the back of the head (S6) lies under the hair, 6 %. A point placement marked to check
// has one of its own: the hairline under a fringe, the back of the head behind a bun and the
// jaw's corner under a beard are found 10-24 % off.
constexpr std::array<double, 17> SideMedianError{4, 4, 3, 2,  4, 6, 2, 1.5, 4,
                                                 2, 7, 4, 10, 2, 2, 3, 3};
constexpr std::array<double, 17> SideMarkedMedianError{24, 10, 5, 3,  5, 20, 4,  3, 4,
                                                       6,  7,  6, 10, 6, 9,  20, 4};
constexpr double MedianPerSigma = 1.1774; // sqrt(2 ln 2): a 2-D Gaussian's median radius

/** A point whose two looks lie further apart than this many of its sigmas is one placement
 *  could not pin down: it is marked to check, whatever its group. */
constexpr double LooksApartToCheck = 2;
/** A point to check is this much less sure. */
constexpr double ToCheckWider = 2;
/** A face found as the photo stands but not mirrored is a doubtful find: every point this much
 *  less sure. */
constexpr double UnseenWider = 1.5;

using Outcome = AutoPlacement::Outcome;

bool stopped(const std::atomic_bool* cancelled) {
    return cancelled && cancelled->load();
}

/** The decoded photo as its frame shows it, upright: mirrored and turned like the frame; and
 *  the transform from that picture's pixels back to the photo's own. */
QImage shownPicture(const QImage& decoded, const FrameGeometry& frame, QTransform& toPhoto) {
    const double toOwn = double(frame.picture.width()) / decoded.width();
    QTransform shown; // decoded pixels -> shown pixels, before the shift to the origin
    if (frame.mirrored)
        shown = QTransform(-1, 0, 0, 1, decoded.width(), 0);
    const QPointF centre(decoded.width() / 2.0, decoded.height() / 2.0);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(frame.angle);
    turn.translate(-centre.x(), -centre.y());
    shown *= turn;
    const QRectF bounds = shown.mapRect(QRectF(decoded.rect()));
    shown *= QTransform::fromTranslate(-bounds.x(), -bounds.y());
    toPhoto = shown.inverted() * QTransform::fromScale(toOwn, toOwn);
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
    if (shown.isIdentity())
        return rgb;
    // Turned, the picture gains corners the photo does not cover: they take the colour of the
    // photo's edge nearest them, not black, so that they read as more of the background and not
    // as a dark shape beside the head. (QTransform takes continuous coordinates, pixel centres at
    // +0.5; OpenCV's warp takes pixel indices.)
    const cv::Matx23d warp(shown.m11(), shown.m21(),
                           shown.m11() * 0.5 + shown.m21() * 0.5 + shown.dx() - 0.5, shown.m12(),
                           shown.m22(), shown.m12() * 0.5 + shown.m22() * 0.5 + shown.dy() - 0.5);
    QImage picture(bounds.size().toSize(), QImage::Format_RGB888);
    cv::Mat target(picture.height(), picture.width(), CV_8UC3, picture.bits(),
                   std::size_t(picture.bytesPerLine()));
    cv::warpAffine(cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                           std::size_t(rgb.bytesPerLine())),
                   target, cv::Mat(warp), target.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return picture;
}

cv::Mat asMat(const QImage& rgb888) {
    return cv::Mat(rgb888.height(), rgb888.width(), CV_8UC3, const_cast<uchar*>(rgb888.constBits()),
                   std::size_t(rgb888.bytesPerLine()));
}

/** The face model, read once and kept: reading it takes longer than a mesh pass. One run uses
 *  it at a time. A model that could not be read is tried again the next time. */
struct KeptModel {
    std::mutex lock;
    std::optional<vision::FaceMesh> mesh;
    std::string file;
    std::string irisFile;
    std::string detectorFile;
};

KeptModel& keptModel() {
    static KeptModel kept;
    return kept;
}

/** The models a profile is found with, likewise, each where it is installed: without the
 *  person model the silhouette comes from GrabCut alone, without the detector the way the face
 *  looks from the outline's bends. */
struct KeptSideModels {
    std::mutex lock;
    std::optional<vision::PersonModel> person;
    std::optional<vision::FaceDetector> detector;
    std::string personFile, detectorFile;
    bool read = false;

    vision::ProfileModels models() {
        const std::string p = personModelFile().toStdString();
        const std::string d = detectorModelFile().toStdString();
        if (!read || p != personFile || d != detectorFile) {
            person.reset();
            detector.reset();
            if (auto loaded = vision::PersonModel::load(p);
                auto* model = std::get_if<vision::PersonModel>(&loaded))
                person = std::move(*model);
            if (auto loaded = vision::FaceDetector::load(d);
                auto* model = std::get_if<vision::FaceDetector>(&loaded))
                detector = std::move(*model);
            personFile = p;
            detectorFile = d;
            read = true;
        }
        return {person ? &*person : nullptr, detector ? &*detector : nullptr};
    }
};

KeptSideModels& keptSideModels() {
    static KeptSideModels kept;
    return kept;
}

AutoPlacement failed(Outcome outcome, const QString& detail) {
    AutoPlacement result;
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

AutoPlacement placeOn(const QImage& decoded, const FrameGeometry& frame, PlacedView view,
                      const std::atomic_bool* cancelled);

/** The picture mirrored, and a point found there brought back to the picture's own pixels. */
cv::Mat mirroredCopy(const cv::Mat& picture) {
    cv::Mat mirrored;
    cv::flip(picture, mirrored, 1);
    return mirrored;
}
cv::Point2f unmirrored(cv::Point2f p, int width) {
    return {float(width) - p.x, p.y};
}

/** A second look at a front photo, mirrored: a model sees a mirrored face a little
 *  differently, and how far the two looks put a point is this photo's own evidence of how
 *  uncertain it is. Empty when the mirrored face is not found. */
std::vector<cv::Point2f> secondFrontLook(vision::FaceMesh& model, const cv::Mat& picture,
                                         const vision::Mesh& first) {
    const cv::Mat mirrored = mirroredCopy(picture);
    // Where the first look found the face, mirrored: the cascade need not look again.
    vision::FaceBox box = vision::FaceMesh::boxOf(first);
    box.centre = unmirrored(box.centre, picture.cols);
    box.angle = -box.angle;
    const std::optional<vision::Mesh> mesh = model.findIn(mirrored, box);
    if (!mesh)
        return {};
    const auto points = vision::frontLandmarksFromMesh(*mesh, mirrored);
    std::vector<cv::Point2f> back(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        back[std::size_t(FrontMirrorIndex[i])] = unmirrored(points[i], picture.cols);
    return back;
}

/** The iris edges along the eye lines, in the order AutoPlacement::irisEdges keeps them: each
 *  iris goes with the pair of eye corners nearer its centre, its edge nearer the outer corner
 *  (P9, P12) first. */
std::vector<cv::Point2f> irisEdgesByCorners(const std::array<cv::Point2f, 10>& iris,
                                            const std::vector<cv::Point2f>& landmarks) {
    std::vector<cv::Point2f> edges;
    for (const auto& [outer, inner] : {std::pair{8, 9}, std::pair{11, 10}}) {
        const cv::Point2f corners = (landmarks[outer] + landmarks[inner]) / 2;
        const int eye = cv::norm(iris[vision::IrisOfLeftEye] - corners) <
                                cv::norm(iris[vision::IrisOfRightEye] - corners)
                            ? vision::IrisOfLeftEye
                            : vision::IrisOfRightEye;
        cv::Point2f a = iris[std::size_t(eye + vision::IrisEdgeLeft)];
        cv::Point2f b = iris[std::size_t(eye + vision::IrisEdgeRight)];
        if (cv::norm(a - landmarks[outer]) > cv::norm(b - landmarks[outer]))
            std::swap(a, b);
        edges.push_back(a);
        edges.push_back(b);
    }
    return edges;
}

} // namespace

namespace {
/** A model's file: the one the environment names, else the one beside the installed program,
 *  else where the build put it. */
QString modelFile(const char* variable, const QString& name, const char* built) {
    if (const QString chosen = qEnvironmentVariable(variable); !chosen.isEmpty())
        return chosen;
    if (QCoreApplication::instance()) {
        const QFileInfo installed(QCoreApplication::applicationDirPath() +
                                  "/../share/kalvora/models/" + name);
        if (installed.exists())
            return installed.canonicalFilePath();
    }
    return built;
}
} // namespace

QString faceModelFile() {
    return modelFile("KALVORA_FACE_MODEL", "face_landmark.tflite", KALVORA_FACE_MODEL);
}

QString irisModelFile() {
    return modelFile("KALVORA_IRIS_MODEL", "face_landmark_with_attention.tflite",
                     KALVORA_IRIS_MODEL);
}

QString detectorModelFile() {
    return modelFile("KALVORA_DETECTOR_MODEL", "face_detection_short_range.tflite",
                     KALVORA_DETECTOR_MODEL);
}

QString personModelFile() {
    return modelFile("KALVORA_PERSON_MODEL", "selfie_segmentation.tflite", KALVORA_PERSON_MODEL);
}

AutoPlacement autoPlace(const QImage& decoded, const FrameGeometry& frame, PlacedView view,
                        const std::atomic_bool* cancelled) {
    if (decoded.isNull() || frame.picture.isEmpty())
        return failed(Outcome::NoPicture, "there is no photo");
    const Outcome notFound = view == PlacedView::Front ? Outcome::NoFace : Outcome::NoHead;
    const QString notFoundText = view == PlacedView::Front ? "no face found" : "no head found";
    const auto unanalysable = [&](const QString& why) {
        AutoPlacement result = failed(notFound, notFoundText + " (" + why + ")");
        result.unanalysable = true;
        return result;
    };
    // A strip a few pixels high (or wide) holds no face; the analysis is not asked.
    if (std::min(decoded.width(), decoded.height()) < MinimumSide)
        return unanalysable("the photo is too narrow to hold one");
    // Whatever the image analysis throws on a photo it cannot take ends this placement, never
    // the program.
    try {
        return placeOn(decoded, frame, view, cancelled);
    } catch (const std::exception& e) {
        return unanalysable("the photo cannot be analysed: " +
                            QString::fromLocal8Bit(e.what()).simplified().left(200));
    } catch (...) {
        return unanalysable("the photo cannot be analysed");
    }
}

namespace {

AutoPlacement placeOn(const QImage& decoded, const FrameGeometry& frame, PlacedView view,
                      const std::atomic_bool* cancelled) {
    if (stopped(cancelled))
        return failed(Outcome::Cancelled, "cancelled");
    // A profile is looked at as the photo stands, not mirrored: which way it looks is decided
    // once for the photo, and a frame that mirrors it only turns the answer round. (Asked of
    // the mirrored picture as well, a face looking neither way clearly could look right both
    // times, and the user would be asked to mirror again and again.)
    FrameGeometry analysed = frame;
    if (view == PlacedView::Side && frame.mirrored) {
        // The shown picture mirrored back: the photo turned the other way.
        analysed.mirrored = false;
        analysed.angle = -frame.angle;
    }
    QTransform toPhoto;
    const QImage shown = shownPicture(decoded, analysed, toPhoto);
    const cv::Mat picture = asMat(shown);
    std::vector<cv::Point2f> found;
    std::vector<cv::Point2f> line; // a profile's front line
    std::vector<bool> toCheck;
    std::vector<cv::Point2f> second; // the same points from the mirrored picture; none if unseen
    std::vector<cv::Point2f> irisEdges;
    int faces = 0;
    if (view == PlacedView::Front) {
        KeptModel& model = keptModel();
        const std::lock_guard<std::mutex> hold(model.lock);
        const std::string file = faceModelFile().toStdString();
        const std::string irisFile = irisModelFile().toStdString();
        const std::string detectorFile = detectorModelFile().toStdString();
        if (!model.mesh || model.file != file || model.irisFile != irisFile ||
            model.detectorFile != detectorFile) {
            auto loaded =
                vision::FaceMesh::load(file, KALVORA_FACE_CASCADE, irisFile, detectorFile);
            if (auto* error = std::get_if<std::string>(&loaded))
                return failed(QFileInfo::exists(QString::fromStdString(file)) ? Outcome::BadModel
                                                                              : Outcome::NoModel,
                              QString::fromStdString(*error));
            model.mesh = std::move(std::get<vision::FaceMesh>(loaded));
            model.file = file;
            model.irisFile = irisFile;
            model.detectorFile = detectorFile;
        }
        if (stopped(cancelled))
            return failed(Outcome::Cancelled, "cancelled");
        const std::optional<vision::Mesh> mesh = model.mesh->find(picture);
        if (!mesh)
            return std::holds_alternative<vision::Profile>(vision::findProfile(picture))
                       ? failed(Outcome::NotFront, "the photo shows a profile, not a front view")
                       : failed(Outcome::NoFace, "no face found");
        std::array<float, 28> confidence{};
        const auto points = vision::frontLandmarksFromMesh(*mesh, picture, &confidence);
        found.assign(points.begin(), points.end());
        for (float c : confidence)
            toCheck.push_back(c < vision::SureEnough);
        faces = mesh->faces;
        if (mesh->iris)
            irisEdges = irisEdgesByCorners(*mesh->iris, found);
        if (stopped(cancelled))
            return failed(Outcome::Cancelled, "cancelled");
        second = secondFrontLook(*model.mesh, picture, *mesh);
    } else {
        KeptSideModels& kept = keptSideModels();
        const std::lock_guard<std::mutex> hold(kept.lock);
        const auto search = vision::findProfile(picture, kept.models());
        if (const auto* none = std::get_if<vision::NoProfile>(&search))
            return *none == vision::NoProfile::NoHead
                       ? failed(Outcome::NoHead, "no head found")
                       : failed(Outcome::NotProfile, "the photo shows no head in profile (a face "
                                                     "from the front, the back of a head?)");
        const vision::Profile* profile = &std::get<vision::Profile>(search);
        if (profile->facesRight != frame.mirrored)
            return failed(Outcome::FacesOtherWay,
                          frame.mirrored ? "the mirrored profile faces right, the sample left"
                                         : "the profile faces right, the sample left");
        found.assign(profile->points.begin(), profile->points.end());
        for (float c : profile->confidence)
            toCheck.push_back(c < vision::SureEnough);
        line = profile->frontLine;
        if (stopped(cancelled))
            return failed(Outcome::Cancelled, "cancelled");
        second = profile->secondLook;
    }
    if (stopped(cancelled))
        return failed(Outcome::Cancelled, "cancelled");
    AutoPlacement result;
    result.outcome = Outcome::Placed;
    for (const cv::Point2f& p : found) {
        const QPointF units = frame.toUnits(toPhoto.map(QPointF(p.x, p.y)));
        const TPointF held = clampToRectangle({float(units.x()), float(units.y())});
        result.units.push_back(held);
        result.pixels.push_back(frame.toPicture(QPointF(held.X, held.Y)));
    }
    const auto unitsOf = [&](const std::vector<cv::Point2f>& points) {
        std::vector<TPointF> held;
        for (const cv::Point2f& p : points) {
            const QPointF units = frame.toUnits(toPhoto.map(QPointF(p.x, p.y)));
            held.push_back(clampToRectangle({float(units.x()), float(units.y())}));
        }
        return held;
    };
    result.silhouette = unitsOf(line);
    result.irisEdges = unitsOf(irisEdges);
    std::vector<double> apart; // how far the two looks put each point, units
    for (std::size_t i = 0; i < second.size() && i < found.size(); ++i) {
        const QPointF a = frame.toUnits(toPhoto.map(QPointF(found[i].x, found[i].y)));
        const QPointF b = frame.toUnits(toPhoto.map(QPointF(second[i].x, second[i].y)));
        apart.push_back(std::hypot(a.x() - b.x(), a.y() - b.y()));
    }
    // A point the two looks disagree on is one to check, whatever its group; but where they
    // disagree on most points, the second look found something else, and tells nothing.
    const std::vector<double> usual = placementSigmas(view, result.units, {}, apart);
    std::vector<std::size_t> disagreed;
    for (std::size_t i = 0; i < apart.size() && i < usual.size() && i < toCheck.size(); ++i)
        if (apart[i] > LooksApartToCheck * usual[i])
            disagreed.push_back(i);
    if (2 * disagreed.size() > apart.size())
        apart.clear();
    else
        for (std::size_t i : disagreed)
            toCheck[i] = true;
    result.toCheck = std::move(toCheck);
    result.faces = faces;
    result.sigmas = placementSigmas(view, result.units, result.toCheck, apart);
    result.lookApart = std::move(apart);
    return result;
}

} // namespace

std::vector<double> placementSigmas(PlacedView view, const std::vector<TPointF>& units,
                                    const std::vector<bool>& toCheck,
                                    const std::vector<double>& lookApart) {
    const auto distance = [](TPointF a, TPointF b) {
        return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
    };
    const auto middle = [&units](int a, int b) {
        return TPointF{(units[std::size_t(a)].X + units[std::size_t(b)].X) / 2,
                       (units[std::size_t(a)].Y + units[std::size_t(b)].Y) / 2};
    };
    std::vector<double> sigmas;
    if (view == PlacedView::Front && units.size() == FrontSigmaPercent.size()) {
        const double eyes = distance(middle(8, 9), middle(10, 11));
        for (double percent : FrontSigmaPercent)
            sigmas.push_back(percent / 100 * eyes);
    } else if (view == PlacedView::Side && units.size() == SideMedianError.size()) {
        const double head = distance(units[0], units[14]); // S1 to S15
        for (std::size_t i = 0; i < SideMedianError.size(); ++i) {
            const bool marked = i < toCheck.size() && toCheck[i];
            const double error = marked ? SideMarkedMedianError[i] : SideMedianError[i];
            sigmas.push_back(error / 100 * head / MedianPerSigma);
        }
    }
    const bool looked = lookApart.size() == sigmas.size();
    for (std::size_t i = 0; i < sigmas.size(); ++i) {
        if (!looked)
            sigmas[i] *= UnseenWider;
        // The side's marked points have their own (above).
        if (view == PlacedView::Front && i < toCheck.size() && toCheck[i])
            sigmas[i] *= ToCheckWider;
    }
    return sigmas;
}

QSize placementPixels(PlacedView view) {
    return view == PlacedView::Front ? FrontPixels : SidePixels;
}

AutoPlacement autoPlaceFacingSample(const QImage& picture, FrameGeometry& frame, PlacedView view,
                                    const std::atomic_bool* cancelled) {
    AutoPlacement placed = autoPlace(picture, frame, view, cancelled);
    if (placed.outcome == Outcome::FacesOtherWay) {
        frame.mirrored = !frame.mirrored;
        placed = autoPlace(picture, frame, view, cancelled);
    }
    return placed;
}

AutoPlacement autoPlaceFile(const QString& fileName, FrameGeometry frame, PlacedView view,
                            const std::atomic_bool* cancelled) {
    const LoadedPhoto photo = loadPhoto(fileName, placementPixels(view));
    if (photo.image.isNull())
        return failed(Outcome::NoPicture,
                      photo.error.isEmpty() ? "the photo cannot be opened" : photo.error);
    frame.picture = photo.pictureSize;
    return autoPlace(photo.image, frame, view, cancelled);
}

} // namespace kalvora
