#include "FaceMesh.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace kalvora::vision {

namespace {

constexpr int Side = 192;        // the model's input
constexpr double Room = 1.5;     // crop side per face width
constexpr int EyeOuterLeft = 33; // in the picture: the subject's right eye
constexpr int EyeOuterRight = 263;
constexpr int ForeheadTop = 10;
constexpr int NoseRoot = 168;
constexpr int Chin = 152;
constexpr double CascadeSide = 400; // the long side of the copy the cascade looks at
constexpr int RefiningPasses = 5;
// How far the photo is turned for the face search: the cascade alone finds faces within about
// 20 degrees of upright, so these reach 45 either way.
constexpr std::array<double, 7> SearchAngles{0, 15, -15, 30, -30, 45, -45};
// A face the cascade's windows agree on this often is clear; fewer may be a chin or a pattern.
constexpr int SureHits = 15;
// A face the detector is this sure of is taken; below, the cascade looks.
constexpr float DetectorSure = 0.6f;

/** A square crop of a photo around a centre, turned by `angle` degrees, as a 192 x 192 picture;
 *  and the transform that takes crop pixels back to photo pixels. */
cv::Mat turnedCrop(const cv::Mat& rgb, cv::Point2f centre, float side, double angle,
                   cv::Mat& back) {
    const double scale = Side / side;
    cv::Mat forward = cv::getRotationMatrix2D(centre, angle, scale);
    forward.at<double>(0, 2) += Side / 2.0 - centre.x;
    forward.at<double>(1, 2) += Side / 2.0 - centre.y;
    cv::invertAffineTransform(forward, back);
    cv::Mat crop;
    cv::warpAffine(rgb, crop, forward, cv::Size(Side, Side), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    return crop;
}

cv::Point2f apply(const cv::Mat& affine, cv::Point2f p) {
    return {float(affine.at<double>(0, 0) * p.x + affine.at<double>(0, 1) * p.y +
                  affine.at<double>(0, 2)),
            float(affine.at<double>(1, 0) * p.x + affine.at<double>(1, 1) * p.y +
                  affine.at<double>(1, 2))};
}

cv::Point2f mean(const Mesh& mesh, std::initializer_list<int> indices) {
    cv::Point2f sum(0, 0);
    for (int i : indices)
        sum += mesh.points[std::size_t(i)];
    return sum / float(indices.size());
}

} // namespace

std::variant<FaceMesh, std::string> FaceMesh::load(const std::string& modelFile,
                                                   const std::string& cascadeFile,
                                                   const std::string& irisModelFile,
                                                   const std::string& detectorFile) {
    FaceMesh mesh;
    try {
        auto built = loadNet(modelFile, "face model");
        if (auto* error = std::get_if<std::string>(&built))
            return *error;
        mesh.network = std::move(std::get<TfliteNet>(built));
        // One pass on a plain grey picture: a model whose weights were spoilt (cut short, not a
        // number) gives no usable numbers, and is refused here rather than on a photo.
        const Mesh trial = mesh.runCrop(cv::Mat(Side, Side, CV_8UC3, cv::Scalar(128, 128, 128)));
        const bool finite =
            std::isfinite(trial.presence) &&
            std::all_of(trial.points.begin(), trial.points.end(), [](const cv::Point2f& p) {
                return std::isfinite(p.x) && std::isfinite(p.y);
            });
        if (!finite)
            return std::string("the face model cannot be run: it gives no numbers (damaged)");
    } catch (const std::exception& e) {
        return std::string("the face model cannot be run: ") + e.what();
    }
    if (!mesh.cascade.load(cascadeFile))
        return std::string("the face cascade is missing (") + cascadeFile +
               "; Debian package opencv-data)";
    // The optional models: without one, placement goes on as without it.
    if (!irisModelFile.empty())
        if (auto built = loadNet(irisModelFile, "iris model");
            auto* net = std::get_if<TfliteNet>(&built))
            mesh.attention = std::move(*net);
    if (!detectorFile.empty())
        if (auto built = FaceDetector::load(detectorFile);
            auto* detector = std::get_if<FaceDetector>(&built))
            mesh.detector = std::move(*detector);
    return mesh;
}

Mesh FaceMesh::runCrop(const cv::Mat& rgb192) {
    network.net.setInput(cv::dnn::blobFromImage(rgb192, 1.0 / 255, cv::Size(Side, Side)));
    std::vector<cv::Mat> outputs;
    network.net.forward(outputs, network.outputs);
    Mesh mesh;
    for (const cv::Mat& out : outputs) {
        const float* v = out.ptr<float>();
        if (out.total() == 1)
            mesh.presence = 1 / (1 + std::exp(-double(v[0])));
        else if (out.total() == std::size_t(MeshPoints) * 3)
            for (std::size_t i = 0; i < std::size_t(MeshPoints); ++i)
                mesh.points[i] = {v[3 * i], v[3 * i + 1]};
    }
    return mesh;
}

namespace {
/** The mean grey of a picture's outermost rows and columns. */
double edgeGrey(const cv::Mat& grey) {
    const double sum = cv::sum(grey.row(0))[0] + cv::sum(grey.row(grey.rows - 1))[0] +
                       cv::sum(grey.col(0))[0] + cv::sum(grey.col(grey.cols - 1))[0];
    return sum / (2.0 * (grey.rows + grey.cols));
}
} // namespace

std::vector<FaceBox> FaceMesh::detect(const cv::Mat& rgb) {
    std::vector<FaceBox> found;
    // Searched first as the photo stands, on a copy of about 400 pixels. Where that finds no
    // clear face, by the detector where it is installed; then again on a copy padded by a
    // quarter of its size on every side (the edge's mean grey), so that a face cropped close to the
    // photo's edges has the margin the cascade needs, and turned, since the cascade finds faces
    // only within about 20 degrees of upright; that look is for faces that fill a good part of the
    // photo, from a larger window in coarser steps, which is most of its cost. Last, a larger copy
    // for a face smaller than the first looks can see, turned less finely (the cascade's own reach
    // covers between), and a larger one still, upright, for a face small in a large photo.
    struct Search {
        double side;
        int padShare; // the copy padded by 1 / padShare of its size; 0, not padded
        std::vector<double> angles;
        int smallest; // the least face the cascade looks for, pixels of the copy
        int largest;  // and the largest; 0 for any
        double step;  // the cascade's scale step
    };
    const std::vector<double> allAngles(SearchAngles.begin(), SearchAngles.end());
    for (const Search& search :
         {Search{CascadeSide, 0, {0}, 24, 0, 1.1}, Search{CascadeSide, 4, allAngles, 48, 0, 1.15},
          Search{CascadeSide * 2.5, 8, {0, 30, -30}, 24, 130, 1.15},
          Search{CascadeSide * 5, 8, {0}, 24, 130, 1.15}}) {
        // The last look is for photos larger than the one before it sees whole.
        if (search.side > CascadeSide * 2.5 && std::max(rgb.cols, rgb.rows) <= CascadeSide * 2.5)
            break;
        const double shrink = std::min(search.side / double(std::max(rgb.cols, rgb.rows)), 1.0);
        cv::Mat small, grey, padded;
        cv::resize(rgb, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
        cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
        cv::equalizeHist(grey, grey);
        const int pad = search.padShare > 0 ? std::max(grey.cols, grey.rows) / search.padShare : 0;
        cv::copyMakeBorder(grey, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT,
                           cv::Scalar(edgeGrey(grey)));
        const cv::Point2f middle(padded.cols / 2.0f, padded.rows / 2.0f);
        for (const double angle : search.angles) {
            const cv::Mat forward = cv::getRotationMatrix2D(middle, angle, 1);
            cv::Mat back, turned;
            cv::invertAffineTransform(forward, back);
            if (angle == 0)
                turned = padded;
            else // into a buffer of its own: the padded copy is turned again for the next angle
                cv::warpAffine(padded, turned, forward, padded.size(), cv::INTER_LINEAR,
                               cv::BORDER_REPLICATE);
            std::vector<cv::Rect> faces;
            std::vector<int> hits;
            cascade.detectMultiScale(turned, faces, hits, search.step, 3, 0,
                                     cv::Size(search.smallest, search.smallest),
                                     cv::Size(search.largest, search.largest));
            for (std::size_t i = 0; i < faces.size(); ++i) {
                const cv::Rect& f = faces[i];
                const cv::Point2f inTurned(f.x + f.width / 2.0f, f.y + f.height / 2.0f);
                const cv::Point2f centre =
                    (apply(back, inTurned) - cv::Point2f(float(pad), float(pad))) / float(shrink);
                found.push_back({centre, float(f.width / shrink), angle, hits[i]});
            }
            if (angle == 0 && std::any_of(found.begin(), found.end(),
                                          [](const FaceBox& box) { return box.hits >= SureHits; }))
                break; // a clear upright face needs no turned search
        }
        if (std::any_of(found.begin(), found.end(),
                        [](const FaceBox& box) { return box.hits >= SureHits; }))
            break;
        // No clear upright face: the detector, before the cascade's turned and larger looks.
        // It sees a face turned in the picture at any angle, and one turned away further than
        // the cascade does, in one pass, its eyes giving the turn; it sees the photo whole at
        // 128 pixels, so a small face is left to the cascade's larger copies.
        if (search.angles.size() == 1 && search.padShare == 0 && detector) {
            std::vector<FaceBox> seen;
            for (const DetectedFace& face : detector->detect(rgb, DetectorSure)) {
                const cv::Point2f eyes = face.points[1] - face.points[0];
                seen.push_back(
                    {face.centre, face.size, std::atan2(eyes.y, eyes.x) * 180 / CV_PI, SureHits});
            }
            if (!seen.empty())
                return seen;
        }
    }
    // One box a face: of boxes on the same face (found at several turns), the surest.
    std::vector<FaceBox> faces;
    std::sort(found.begin(), found.end(),
              [](const FaceBox& a, const FaceBox& b) { return a.hits > b.hits; });
    for (const FaceBox& box : found)
        if (std::none_of(faces.begin(), faces.end(), [&box](const FaceBox& other) {
                return cv::norm(box.centre - other.centre) < 0.5 * std::max(box.size, other.size);
            }))
            faces.push_back(box);
    return faces;
}

std::optional<Mesh> FaceMesh::find(const cv::Mat& rgb) {
    if (rgb.empty())
        return std::nullopt;
    const std::vector<FaceBox> faces = detect(rgb);
    // The largest face, the more central of two alike. A face cropped so close that the cascade
    // sees none (the brows and the chin at the edges) fills the photo: the mesh is asked of the
    // whole of it, as it stands and turned, and its presence decides.
    std::vector<FaceBox> candidates;
    const cv::Point2f photoCentre(rgb.cols / 2.0f, rgb.rows / 2.0f);
    if (faces.empty()) {
        for (const double angle : SearchAngles)
            candidates.push_back(
                {photoCentre, float(std::max(rgb.cols, rgb.rows) * 1.1 / Room), angle, 0});
    } else {
        const float reach = float(std::hypot(rgb.cols, rgb.rows) / 2);
        const auto weight = [&](const FaceBox& box) {
            return box.size * (1 - 0.5f * float(cv::norm(box.centre - photoCentre)) / reach);
        };
        candidates.push_back(*std::max_element(
            faces.begin(), faces.end(),
            [&weight](const FaceBox& a, const FaceBox& b) { return weight(a) < weight(b); }));
    }
    cv::Mat back;
    std::optional<Mesh> seen;
    for (const FaceBox& face : candidates) {
        Mesh first =
            runCrop(turnedCrop(rgb, face.centre, face.size * float(Room), face.angle, back));
        if (first.presence >= 0.5) { // a number that is none is no face either
            for (cv::Point2f& p : first.points)
                p = apply(back, p);
            seen = first;
            break;
        }
    }
    if (!seen)
        return std::nullopt;
    std::optional<Mesh> refined = refine(rgb, *seen);
    if (refined) {
        refined->faces = std::max(1, int(faces.size()));
        addIris(rgb, *refined);
    }
    return refined;
}

FaceBox FaceMesh::boxOf(const Mesh& mesh) {
    const cv::Point2f left = mesh.points[EyeOuterLeft], right = mesh.points[EyeOuterRight];
    const cv::Rect2f extent =
        cv::boundingRect(std::vector<cv::Point2f>(mesh.points.begin(), mesh.points.end()));
    return {cv::Point2f(extent.x + extent.width / 2, extent.y + extent.height / 2),
            std::max(extent.width, extent.height),
            std::atan2(right.y - left.y, right.x - left.x) * 180 / CV_PI, 1};
}

std::optional<Mesh> FaceMesh::findIn(const cv::Mat& rgb, const FaceBox& face) {
    cv::Mat back;
    Mesh first = runCrop(turnedCrop(rgb, face.centre, face.size * float(Room), face.angle, back));
    if (!(first.presence >= 0.5))
        return std::nullopt;
    for (cv::Point2f& p : first.points)
        p = apply(back, p);
    return refine(rgb, first);
}

void FaceMesh::addIris(const cv::Mat& rgb, Mesh& mesh) {
    if (!attention)
        return;
    // The crop the last refining pass saw, from the mean of the passes: square to the eye
    // line, the face as large as the mesh model was trained on, which the attention mesh
    // shares.
    const cv::Point2f left = mesh.points[EyeOuterLeft], right = mesh.points[EyeOuterRight];
    const double angle = std::atan2(right.y - left.y, right.x - left.x) * 180 / CV_PI;
    const cv::Rect2f extent =
        cv::boundingRect(std::vector<cv::Point2f>(mesh.points.begin(), mesh.points.end()));
    const cv::Point2f middle(extent.x + extent.width / 2, extent.y + extent.height / 2);
    cv::Mat back;
    const cv::Mat crop =
        turnedCrop(rgb, middle - cv::Point2f(0.5f, 0.5f),
                   std::max(extent.width, extent.height) * float(Room), angle, back);
    attention->net.setInput(cv::dnn::blobFromImage(crop, 1.0 / 255, cv::Size(Side, Side)));
    std::vector<cv::Mat> outputs;
    attention->net.forward(outputs, attention->outputs);
    // Its outputs: the mesh, the lips, each eye, each iris (five x, y points), the face flag.
    constexpr std::size_t LeftIris = 4, RightIris = 5;
    if (outputs.size() != 7 || outputs[LeftIris].total() != 10 || outputs[RightIris].total() != 10)
        return;
    std::array<cv::Point2f, 10> iris;
    for (std::size_t eye = 0; eye < 2; ++eye) {
        const float* v = outputs[eye == 0 ? LeftIris : RightIris].ptr<float>();
        for (std::size_t i = 0; i < 5; ++i) {
            const cv::Point2f p = apply(back, {v[2 * i], v[2 * i + 1]}) + cv::Point2f(0.5f, 0.5f);
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return;
            iris[eye * 5 + i] = p;
        }
    }
    mesh.iris = iris;
}

std::optional<Mesh> FaceMesh::refine(const cv::Mat& rgb, const Mesh& first) {
    cv::Mat back;
    // Again, square to the eye line and sized by the mesh before, a few times: the points move
    // by a pixel or so with the crop, and their mean no longer shows where the cascade's box
    // happened to lie. How far each point moves between the passes tells how sure it is.
    Mesh mesh = first, sum;
    sum.points.fill(cv::Point2f(0, 0));
    std::array<std::array<cv::Point2f, MeshPoints>, RefiningPasses> passes;
    for (int pass = 0; pass < RefiningPasses; ++pass) {
        const cv::Point2f left = mesh.points[EyeOuterLeft], right = mesh.points[EyeOuterRight];
        const double angle = std::atan2(right.y - left.y, right.x - left.x) * 180 / CV_PI;
        const cv::Rect2f extent =
            cv::boundingRect(std::vector<cv::Point2f>(mesh.points.begin(), mesh.points.end()));
        const cv::Point2f middle(extent.x + extent.width / 2, extent.y + extent.height / 2);
        mesh = runCrop(turnedCrop(rgb, middle, std::max(extent.width, extent.height) * float(Room),
                                  angle, back));
        for (cv::Point2f& p : mesh.points)
            p = apply(back, p);
        if (!(mesh.presence >= 0.5))
            return std::nullopt;
        passes[std::size_t(pass)] = mesh.points;
        for (std::size_t i = 0; i < mesh.points.size(); ++i)
            sum.points[i] += mesh.points[i] / float(RefiningPasses);
        sum.presence += mesh.presence / RefiningPasses;
    }
    for (std::size_t i = 0; i < sum.points.size(); ++i) {
        cv::Point2f& p = sum.points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        double spread = 0;
        for (const auto& pass : passes)
            spread += cv::norm(pass[i] - p) / RefiningPasses;
        sum.spread[i] = float(spread);
        p += cv::Point2f(0.5f, 0.5f); // pixel centres, as the session keeps them
    }
    return sum;
}

namespace {

cv::Vec3f colourAt(const cv::Mat& rgb, cv::Point2f q) {
    const int x = std::clamp(int(q.x), 0, rgb.cols - 1), y = std::clamp(int(q.y), 0, rgb.rows - 1);
    return cv::Vec3f(rgb.at<cv::Vec3b>(y, x));
}

/** How rough the picture is about a point: the spread of its fine detail (brightness less its
 *  blur: hair, stubble, grain, not a shadow's gradient) over a square patch `half` pixels each
 *  way. */
float roughnessAt(const cv::Mat& rgb, cv::Point2f at, float half) {
    const int r = std::max(2, int(half));
    const cv::Rect patch = cv::Rect(int(at.x) - r, int(at.y) - r, 2 * r + 1, 2 * r + 1) &
                           cv::Rect(0, 0, rgb.cols, rgb.rows);
    if (patch.area() < 9)
        return 0;
    cv::Mat grey, smooth, detail;
    cv::cvtColor(rgb(patch), grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_32F);
    cv::GaussianBlur(grey, smooth, cv::Size(0, 0), 1.5);
    cv::Scalar mean, spread;
    cv::meanStdDev(grey - smooth, mean, spread);
    return float(spread[0]);
}

/** The forehead's skin colour about a point: the mean of it and three neighbours. */
cv::Vec3f skinAt(const cv::Mat& rgb, cv::Point2f at, cv::Point2f up, float spread) {
    const cv::Point2f across(-up.y, up.x);
    return (colourAt(rgb, at) + colourAt(rgb, at + across * spread) +
            colourAt(rgb, at - across * spread) + colourAt(rgb, at - up * spread)) /
           4;
}

/** How far up from a forehead point the colour leaves the forehead's skin for good, or nothing
 *  within reach: the hairline, or the edge of a cap or a fringe. */
std::optional<float> hairlineAbove(const cv::Mat& rgb, cv::Point2f from, cv::Point2f up,
                                   const cv::Vec3f& skin, float reach) {
    const int sustained = int(reach * 0.06f) + 2; // past a wrinkle or a stray hair
    int away = 0;
    for (float d = 0; d < reach; d += 1) {
        if (cv::norm(colourAt(rgb, from + up * d) - skin) > 60) {
            if (++away == sustained)
                return d - float(away);
        } else {
            away = 0;
        }
    }
    return std::nullopt;
}

/** The mesh points each front landmark is taken from (P1-P3, the hairline, from none). */
constexpr std::array<std::array<int, 2>, 28> MeshSources{
    {{-1, -1},  {-1, -1},  {-1, -1},   {152, -1},  {70, -1},  {107, -1}, {336, -1},
     {300, -1}, {33, -1},  {133, -1},  {362, -1},  {263, -1}, {234, -1}, {454, -1},
     {2, -1},   {168, -1}, {122, 196}, {351, 419}, {129, -1}, {358, -1}, {172, -1},
     {397, -1}, {61, -1},  {291, -1},  {0, -1},    {17, -1},  {148, -1}, {377, -1}}};

/** How sure each front landmark is, 0 to 1. A mesh point that moved more between the refining
 *  passes than 6 % of the eye distance is not sure at all (a clear face's points move 0.2 to
 *  2 %). The hairline is never more than 0.3: it is often hidden (a cap, a fringe), and even
 *  seen it is found 13 to 16 % of the eye distance off. The chin's points under a beard are not
 *  sure either. */
std::array<float, 28> pointConfidence(const Mesh& m, const cv::Mat& rgb,
                                      const std::array<cv::Point2f, 28>& points,
                                      const cv::Vec3f& skin) {
    const auto at = [&m](int i) { return m.points[std::size_t(i)]; };
    const float eyes =
        std::max(1.0f, float(cv::norm((at(33) + at(133)) / 2 - (at(362) + at(263)) / 2)));
    std::array<float, 28> confidence{};
    for (std::size_t i = 0; i < confidence.size(); ++i) {
        const auto [a, b] = MeshSources[i];
        if (a < 0) {
            confidence[i] = 0.3f;
            continue;
        }
        const float spread = b < 0 ? m.spread[std::size_t(a)]
                                   : (m.spread[std::size_t(a)] + m.spread[std::size_t(b)]) / 2;
        confidence[i] = std::clamp(1 - spread / (0.06f * eyes), 0.0f, 1.0f) * float(m.presence);
    }
    // A beard: the chin a little inside its outline (on the outline itself lies the collar or
    // the wall) far from the forehead's colour and rough as hair is, where a shadow is smooth.
    const cv::Point2f mouth = at(14), brows = (at(107) + at(336)) / 2;
    const float patch = std::max(2.0f, 0.08f * eyes);
    const float foreheadRoughness = roughnessAt(rgb, brows + (brows - mouth) * 0.12f, patch);
    for (std::size_t chin : {3, 26, 27}) { // P4, P27, P28
        const cv::Point2f inside =
            points[chin] +
            (mouth - points[chin]) *
                (0.18f * eyes / std::max(1.0f, float(cv::norm(mouth - points[chin]))));
        if (cv::norm(colourAt(rgb, inside) - skin) > 90 &&
            roughnessAt(rgb, inside, patch) > std::max(4.0f, 2.5f * foreheadRoughness))
            confidence[chin] = std::min(confidence[chin], 0.4f);
    }
    return confidence;
}

} // namespace

std::array<cv::Point2f, 28> frontLandmarksFromMesh(const Mesh& m, const cv::Mat& rgb,
                                                   std::array<float, 28>* confidence) {
    std::array<cv::Point2f, 28> p;
    const auto at = [&m](int i) { return m.points[std::size_t(i)]; };
    // The hairline, above the mesh: up from the middle of the forehead along the face's midline
    // and along the verticals a fifth of the way in from the brows' outer ends; where no change
    // is seen, by the sample face's proportions.
    const cv::Point2f top = at(ForeheadTop);
    const cv::Point2f up = (at(ForeheadTop) - at(NoseRoot)) /
                           std::max(1.0f, float(cv::norm(at(ForeheadTop) - at(NoseRoot))));
    const float faceLength = float(cv::norm(at(Chin) - at(ForeheadTop)));
    // The skin is taken from the middle of the forehead for all three: above the brows' ends
    // the search may start in hair already, where the hairline is then.
    const cv::Point2f middle = (top + at(NoseRoot)) / 2;
    const cv::Vec3f skin = skinAt(rgb, middle, up, std::max(2.0f, faceLength * 0.012f));
    const auto hairline = [&](cv::Point2f from, cv::Point2f fallback) {
        const std::optional<float> d = hairlineAbove(rgb, from, up, skin, faceLength * 0.6f);
        return d ? from + up * *d : fallback;
    };
    const float sampleRise = faceLength * 0.22f;    // the sample face's hairline above the mesh
    p[2] = hairline(middle, top + up * sampleRise); // P3, on the midline
    const cv::Point2f leftBrow = at(70) * 0.8f + at(107) * 0.2f;
    const cv::Point2f rightBrow = at(300) * 0.8f + at(336) * 0.2f;
    const float browLift = faceLength * 0.06f;
    p[0] = hairline(leftBrow + up * browLift, leftBrow + up * (sampleRise + faceLength * 0.2f));
    p[1] = hairline(rightBrow + up * browLift, rightBrow + up * (sampleRise + faceLength * 0.2f));
    p[3] = at(Chin); // P4
    p[4] = at(70);   // P5-P8 the brows, outer and inner ends
    p[5] = at(107);
    p[6] = at(336);
    p[7] = at(300);
    p[8] = at(33); // P9-P12 the eye corners
    p[9] = at(133);
    p[10] = at(362);
    p[11] = at(263);
    p[12] = at(234); // P13, P14 the face's contour at eye level
    p[13] = at(454);
    p[14] = at(2);               // P15 the base of the nose
    p[15] = at(NoseRoot);        // P16 the bridge between the eyes
    p[16] = mean(m, {122, 196}); // P17, P18 the sides of the nasal bone
    p[17] = mean(m, {351, 419});
    p[18] = at(129); // P19, P20 the nostril wings
    p[19] = at(358);
    p[20] = at(172); // P21, P22 the jaw's edges
    p[21] = at(397);
    p[22] = at(61); // P23, P24 the mouth corners
    p[23] = at(291);
    p[24] = at(0); // P25, P26 the lips on the midline
    p[25] = at(17);
    p[26] = at(148); // P27, P28 the sides of the chin
    p[27] = at(377);
    if (confidence)
        *confidence = pointConfidence(m, rgb, p, skin);
    return p;
}

} // namespace kalvora::vision
