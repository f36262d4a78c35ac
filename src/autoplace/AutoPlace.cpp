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

// Median errors of automatic placement, by point (P1 first), in % of the distance between the
// eye centres: the worse of the two test portraits' medians for the point's group.
constexpr std::array<double, 28> FrontMedianError{15.6, 15.6, 15.6,      // hairline P1-P3
                                                  4.6,                   // chin P4
                                                  5.6,  5.6,  5.6,  5.6, // brows P5-P8
                                                  2.9,  2.9,  2.9,  2.9, // eye corners P9-P12
                                                  4.3,  4.3,             // cheeks P13, P14
                                                  2.7,  2.7,  2.7,  2.7, 2.7, 2.7, // nose P15-P20
                                                  4.6,  4.6,                       // jaw P21, P22
                                                  1.6,  1.6,  1.6,  1.6,           // mouth P23-P26
                                                  4.6,  4.6};                      // chin P27, P28
// The side, in % of the head length: the contour 3 %, the hairline (S1, S2) 4 %; placement of the
// profile was checked on drawn heads only, so these are kept wide.
constexpr std::array<double, 17> SideMedianError{4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
constexpr double MedianPerSigma = 1.1774; // sqrt(2 ln 2): a 2-D Gaussian's median radius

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
};

KeptModel& keptModel() {
    static KeptModel kept;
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

} // namespace

QString faceModelFile() {
    if (const QString chosen = qEnvironmentVariable("KALVORA_FACE_MODEL"); !chosen.isEmpty())
        return chosen;
    if (QCoreApplication::instance()) {
        const QFileInfo installed(QCoreApplication::applicationDirPath() +
                                  "/../share/kalvora/models/face_landmark.tflite");
        if (installed.exists())
            return installed.canonicalFilePath();
    }
    return KALVORA_FACE_MODEL;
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
    int faces = 0;
    if (view == PlacedView::Front) {
        KeptModel& model = keptModel();
        const std::lock_guard<std::mutex> hold(model.lock);
        const std::string file = faceModelFile().toStdString();
        if (!model.mesh || model.file != file) {
            auto loaded = vision::FaceMesh::load(file, KALVORA_FACE_CASCADE);
            if (auto* error = std::get_if<std::string>(&loaded))
                return failed(QFileInfo::exists(QString::fromStdString(file)) ? Outcome::BadModel
                                                                              : Outcome::NoModel,
                              QString::fromStdString(*error));
            model.mesh = std::move(std::get<vision::FaceMesh>(loaded));
            model.file = file;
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
    } else {
        const auto search = vision::findProfile(picture);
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
    for (const cv::Point2f& p : line) {
        const QPointF units = frame.toUnits(toPhoto.map(QPointF(p.x, p.y)));
        result.silhouette.push_back(clampToRectangle({float(units.x()), float(units.y())}));
    }
    result.toCheck = std::move(toCheck);
    result.faces = faces;
    result.sigmas = placementSigmas(view, result.units, result.toCheck);
    return result;
}

} // namespace

std::vector<double> placementSigmas(PlacedView view, const std::vector<TPointF>& units,
                                    const std::vector<bool>& toCheck) {
    const auto distance = [](TPointF a, TPointF b) {
        return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
    };
    const auto middle = [&units](int a, int b) {
        return TPointF{(units[std::size_t(a)].X + units[std::size_t(b)].X) / 2,
                       (units[std::size_t(a)].Y + units[std::size_t(b)].Y) / 2};
    };
    std::vector<double> sigmas;
    if (view == PlacedView::Front && units.size() == FrontMedianError.size()) {
        const double eyes = distance(middle(8, 9), middle(10, 11));
        for (double error : FrontMedianError)
            sigmas.push_back(error / 100 * eyes / MedianPerSigma);
    } else if (view == PlacedView::Side && units.size() == SideMedianError.size()) {
        const double head = distance(units[0], units[14]); // S1 to S15
        for (double error : SideMedianError)
            sigmas.push_back(error / 100 * head / MedianPerSigma);
    }
    for (std::size_t i = 0; i < sigmas.size() && i < toCheck.size(); ++i)
        if (toCheck[i])
            sigmas[i] *= 2;
    return sigmas;
}

QSize placementPixels(PlacedView view) {
    return view == PlacedView::Front ? FrontPixels : SidePixels;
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
