#pragma once

#include "FaceDetector.h"
#include "TfliteNet.h"

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kalvora::vision {

inline constexpr int MeshPoints = 468;

/** The face mesh of one photo: 468 points in the photo's pixels (centre of the top-left pixel
 *  at (0.5, 0.5)), and how sure the model is that a face is there. */
struct Mesh {
    std::array<cv::Point2f, MeshPoints> points;
    double presence = 0;
    /** How far each point lay from its place between the refining passes, pixels: a point the
     *  model cannot see well (behind a beard, a frame, a hand) moves the most. */
    std::array<float, MeshPoints> spread{};
    int faces = 1; ///< faces found in the photo; the mesh is of the largest, most central one
    /** Five points on each iris, in the photo's pixels: the eye on the picture's left first,
     *  each its centre, then its edges to the picture's right, above, to the left, below (as
     *  the face stands upright). Found when the attention mesh is installed. */
    std::optional<std::array<cv::Point2f, 10>> iris;
};

/** Where in Mesh::iris each eye's points begin, and which of them lie on the iris's edges
 *  along the eye line. */
inline constexpr int IrisOfLeftEye = 0;
inline constexpr int IrisOfRightEye = 5;
inline constexpr int IrisEdgeRight = 1;
inline constexpr int IrisEdgeLeft = 3;

/** A face the cascade found: its centre and size in the photo's pixels, and how far the photo was
 *  turned to find it (degrees, the turn that stands the face upright). */
struct FaceBox {
    cv::Point2f centre;
    float size = 0;
    double angle = 0;
    int hits = 0; ///< how many of the cascade's windows agreed: how sure it is
};

/** Finds a face in a photo and its mesh: a Haar cascade on a small copy for the face box,
 *  then a mesh pass on that box, and the mean of three more, each on a crop turned to the eye
 *  line of the mesh before. */
class FaceMesh {
public:
    /** Reads the model and the cascade; the error says which is missing or damaged. The
     *  attention mesh (`irisModelFile`) adds the iris points where it can be read, and the
     *  short-range detector (`detectorFile`) looks for the face before the cascade; without
     *  them the mesh is found as with the cascade alone, with no iris. */
    static std::variant<FaceMesh, std::string> load(const std::string& modelFile,
                                                    const std::string& cascadeFile,
                                                    const std::string& irisModelFile = {},
                                                    const std::string& detectorFile = {});

    /** The mesh of the largest, most central face in an RGB photo, whichever way it is turned
     *  in the picture (to 45 degrees), however close to the edges it is cropped; or none when
     *  no face is there. */
    std::optional<Mesh> find(const cv::Mat& rgb);

    /** Every face found, each once: by the cascade upright on a small copy; where it finds no
     *  clear face, by the short-range detector where that is installed; else by the cascade
     *  turned, and on larger copies. */
    std::vector<FaceBox> detect(const cv::Mat& rgb);

    /** The mesh of a face where `face` says it is, without looking for it: as find() does once
     *  the cascade has found it; none when no face is there. */
    std::optional<Mesh> findIn(const cv::Mat& rgb, const FaceBox& face);
    /** Where a mesh's face is: the middle and larger side of its points, its eye line's turn. */
    static FaceBox boxOf(const Mesh& mesh);

    /** One pass of the model on a 192 x 192 RGB crop: points in crop pixels, and the presence. */
    Mesh runCrop(const cv::Mat& rgb192);

private:
    FaceMesh() = default;
    /** The refining passes from a first mesh in the photo's pixels, and their mean. */
    std::optional<Mesh> refine(const cv::Mat& rgb, const Mesh& first);
    /** The iris points from a pass of the attention mesh on the crop square to the eye line. */
    void addIris(const cv::Mat& rgb, Mesh& mesh);
    TfliteNet network;
    std::optional<TfliteNet> attention;
    std::optional<FaceDetector> detector;
    cv::CascadeClassifier cascade;
};

/** The 28 front landmarks from a mesh, in photo pixels, P1 first, and how sure each is (0 to
 *  1; see the source for how): each from the mesh point (or
 *  points) that marks the same place; the hairline, which the mesh does not reach, by looking
 *  up from the top of its forehead for where skin turns to hair, else by the proportions of the
 *  sample face. */
std::array<cv::Point2f, 28> frontLandmarksFromMesh(const Mesh& mesh, const cv::Mat& rgb,
                                                   std::array<float, 28>* confidence = nullptr);

/** Below this a placed point is marked for the user to check. */
inline constexpr float SureEnough = 0.5f;

} // namespace kalvora::vision
