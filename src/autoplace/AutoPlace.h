#pragma once

#include "FrameGeometry.h"
#include "landmarks/Landmarks.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <vector>

namespace kalvora {

enum class PlacedView { Front, Side };

/** What automatic placement made of one photo. */
struct AutoPlacement {
    enum class Outcome {
        Placed,        ///< every landmark of the view was found
        NoPicture,     ///< the photo could not be read
        NoModel,       ///< the face model is not installed
        BadModel,      ///< the face model is there but cannot be read or run
        NoFace,        ///< no face was found on a front photo
        NoHead,        ///< no head stands out of the background of a side photo
        FacesOtherWay, ///< the profile looks the other way than the sample's
        NotFront,      ///< a front photo shows a profile
        NotProfile,    ///< a side photo shows a face from the front, the back of a head, or no one
        Cancelled,
    };
    Outcome outcome = Outcome::NoPicture;
    std::vector<TPointF> units;  ///< rectangle units, held inside the rectangle like a drag
    std::vector<QPointF> pixels; ///< the same points in the photo's own pixels
    std::vector<double> sigmas;  ///< how uncertain each point is, units (see placementSigmas)
    std::vector<bool> toCheck;   ///< the points placement could not see well: the user's first
    /** How far a second look at the photo, mirrored, put each point from the first, units;
     *  empty where the second look found nothing. */
    std::vector<double> lookApart;
    /** A profile's front line in units, from the top of the head down; empty on the front. */
    std::vector<TPointF> silhouette;
    /** The irises' edges along the eye lines on a front, units: the eye of P9 and P10 first,
     *  its edge by P9 first, then the eye of P11 and P12, its edge by P12 first; empty where
     *  the iris model is not installed or saw no iris. */
    std::vector<TPointF> irisEdges;
    int faces = 0;             ///< faces on a front photo; the points are on the largest
    QString detail;            ///< what went wrong, in English, for the command line
    bool unanalysable = false; ///< not found because the photo could not be analysed at all
};

/** The face model the program reads: the file KALVORA_FACE_MODEL names, else the one beside
 *  the installed program, else where the build put it. */
QString faceModelFile();
/** The same for the attention mesh, which gives the iris points (KALVORA_IRIS_MODEL), the
 *  short-range face detector (KALVORA_DETECTOR_MODEL), and the person segmentation, which gives
 *  a profile's silhouette (KALVORA_PERSON_MODEL). */
QString irisModelFile();
QString detectorModelFile();
QString personModelFile();

/** Places the view's landmarks on a photo as its frame shows it (fitted, turned, mirrored).
 *  `picture` is the decoded photo, maybe a reduced copy of one of `frame.picture` pixels.
 *  Stops early, with Cancelled, once `cancelled` is set. */
AutoPlacement autoPlace(const QImage& picture, const FrameGeometry& frame, PlacedView view,
                        const std::atomic_bool* cancelled = nullptr);

/** The same, but a profile that looks the other way than the sample's is placed on the photo
 *  mirrored, as «Поворот» would show it; `frame` says whether it was. */
AutoPlacement autoPlaceFacingSample(const QImage& picture, FrameGeometry& frame, PlacedView view,
                                    const std::atomic_bool* cancelled = nullptr);

/** How uncertain automatically placed points are, in units (a standard deviation on each axis),
 *  from what was measured and from what this photo shows: the median error of each point's group
 *  (front: % of the distance between the eye centres, on the test portraits; side: % of the head
 *  length, on the drawn heads) scaled by this face's own eye distance or head length in `units`,
 *  joined with how far a second, mirrored look put the point (`lookApart`, units; empty when
 *  the second look found nothing, which makes every point less sure). A point to check is less
 *  sure again. */
std::vector<double> placementSigmas(PlacedView view, const std::vector<TPointF>& units,
                                    const std::vector<bool>& toCheck = {},
                                    const std::vector<double>& lookApart = {});

/** The size a photo is decoded at for placing a view: a face of a few hundred pixels for the
 *  mesh, less for the silhouette. */
QSize placementPixels(PlacedView view);

/** The same from the photo's file, decoded at the size placement needs. */
AutoPlacement autoPlaceFile(const QString& fileName, FrameGeometry frame, PlacedView view,
                            const std::atomic_bool* cancelled = nullptr);

} // namespace kalvora
