// How honest automatic placement is about its own errors, on faces whose true points are known:
// the share of points within 1, 2 and 3 stated sigmas, whether the points far off are the ones
// marked to check, and whether the certainty computed from the stated sigmas matches how often
// the shown grade and winner are the true ones. The sigma's constants were fitted on the tuning
// part; the held-out part is what the README reports.
#include "AutoPlace.h"
#include "SampleFace.h"
#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"
#include "genotype/Rules.h"
#include "support/HandPlaced.h"
#include "vision/DrawnHeads.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalvora {
namespace {

constexpr QRectF PhotoFrame{8, 8, 257, 321};

/** A placed face beside its truth, in units. */
struct Placed {
    std::string name;
    bool heldOut = false;
    PlacedView view = PlacedView::Front;
    std::vector<TPointF> truth;
    AutoPlacement placement;
    std::vector<bool> measured; ///< false where the truth cannot be seen (hair, a beard)
};

std::vector<QPointF> handPlaced(const std::string& fixture) {
    std::vector<QPointF> points;
    for (const auto& [x, y] : test::handPlacedPoints(std::string(KALVORA_FIXTURES "/") + fixture))
        points.emplace_back(x, y);
    return points;
}

/** One stand of a front photo in its frame: turned, mirrored, or cropped to the face. */
struct Stand {
    int angle = 0;
    bool mirrored = false;
    bool cropped = false;
};

Placed placeFront(const std::string& name, QImage photo, std::vector<QPointF> truth, Stand s,
                  bool heldOut) {
    if (s.cropped) { // the brows to the chin, a tenth of the face round them
        QRectF face;
        for (std::size_t i = 3; i < truth.size(); ++i)
            face |= QRectF(truth[i], QSizeF(1, 1));
        const QRect crop = face.adjusted(-face.width() / 10, -face.height() / 10, face.width() / 10,
                                         face.height() / 10)
                               .toAlignedRect() &
                           photo.rect();
        photo = photo.copy(crop);
        for (QPointF& p : truth)
            p -= crop.topLeft();
    }
    FrameGeometry frame{PhotoFrame, photo.size(), s.angle, s.mirrored};
    Placed placed;
    placed.name = name + (s.cropped ? " cropped" : "") + (s.mirrored ? " mirrored" : "") +
                  " turned " + std::to_string(s.angle);
    placed.heldOut = heldOut;
    placed.placement = autoPlace(photo, frame, PlacedView::Front);
    // Mirrored, the face's left points are shown on the right: each landmark is its partner's.
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const QPointF u = frame.toUnits(truth[s.mirrored ? std::size_t(FrontMirrorIndex[i]) : i]);
        placed.truth.push_back({float(u.x()), float(u.y())});
    }
    placed.measured.assign(truth.size(), true);
    return placed;
}

std::vector<Placed> frontFaces() {
    std::vector<Placed> faces;
    const auto portrait = [&](const char* file, const char* fixture, bool heldOut,
                              std::initializer_list<Stand> stands) {
        const QImage photo(QString(KALVORA_TEST_PHOTOS "/") + file);
        if (photo.isNull())
            return;
        for (const Stand& s : stands)
            faces.push_back(placeFront(file, photo, handPlaced(fixture), s, heldOut));
    };
    portrait("grace_hopper.jpg", "grace_hopper.json", false,
             {{0, false, false},
              {15, false, false},
              {-20, false, false},
              {0, true, false},
              {10, true, false},
              {0, false, true},
              {-10, true, true}});
    // The second portrait is held out: nothing was fitted on it.
    portrait("astronaut.png", "astronaut.json", true,
             {{0, false, false},
              {-15, false, false},
              {20, false, false},
              {0, true, false},
              {-10, true, false},
              {0, false, true},
              {10, true, true}});
    // The program's own front sample face, drawn: where its points are is the program's own
    // definition of them, which the face model does not share everywhere (the cheeks, the
    // brows' middle).
    const QSize size(1136, 1354);
    const QImage drawn = sampleface::frontPicture(size);
    const QTransform toPicture = sampleface::rectangleToPicture(size, sampleface::FrontFrame);
    std::vector<QPointF> truth;
    for (const LandmarkInfo& l : FrontLandmarkTable)
        truth.push_back(toPicture.map(QPointF(l.sample.X, l.sample.Y)));
    for (const Stand& s : {Stand{0, false, false}, Stand{12, false, false}, Stand{-25, true, false},
                           Stand{0, false, true}})
        faces.push_back(placeFront("drawn front", drawn, truth, s, false));
    return faces;
}

std::vector<Placed> sideFaces() {
    std::vector<Placed> faces;
    for (const bool heldOut : {false, true})
        for (const drawnheads::Look& look : drawnheads::variedSet(heldOut)) {
            const drawnheads::Drawn d = drawnheads::draw(look);
            const QImage photo(d.rgb.data, d.rgb.cols, d.rgb.rows, int(d.rgb.step),
                               QImage::Format_RGB888);
            // The sample looks left: a head looking right is mirrored in its frame, as a user
            // would.
            const FrameGeometry frame{PhotoFrame, photo.size(), 0, look.facesRight};
            Placed placed;
            placed.name = look.name;
            placed.heldOut = heldOut;
            placed.view = PlacedView::Side;
            placed.placement = autoPlace(photo.copy(), frame, PlacedView::Side);
            for (std::size_t i = 0; i < d.truth.size(); ++i) {
                const QPointF u = frame.toUnits(QPointF(d.truth[i].x, d.truth[i].y));
                placed.truth.push_back({float(u.x()), float(u.y())});
                placed.measured.push_back(!d.hidden[i]);
            }
            faces.push_back(std::move(placed));
        }
    return faces;
}

double radialError(const Placed& f, std::size_t i) {
    return std::hypot(double(f.placement.units[i].X - f.truth[i].X),
                      double(f.placement.units[i].Y - f.truth[i].Y));
}

/** Coverage of the stated sigmas and the flags, over the placed faces of one part. */
struct Coverage {
    int points = 0;
    std::array<int, 3> within{}; ///< at 1, 2 and 3 sigma
    int beyond3 = 0, beyond3Flagged = 0, flagged = 0;

    double share(int k) const { return points ? double(within[std::size_t(k)]) / points : 0; }
};

Coverage coverageOf(const std::vector<Placed>& faces, bool heldOut) {
    Coverage c;
    for (const Placed& f : faces) {
        if (f.heldOut != heldOut || f.placement.outcome != AutoPlacement::Outcome::Placed)
            continue;
        for (std::size_t i = 0; i < f.truth.size(); ++i) {
            if (!f.measured[i])
                continue;
            const double r = radialError(f, i) / f.placement.sigmas[i];
            const bool flag = f.placement.toCheck[i];
            ++c.points;
            for (int k = 0; k < 3; ++k)
                c.within[std::size_t(k)] += r <= k + 1;
            c.beyond3 += r > 3;
            c.beyond3Flagged += r > 3 && flag;
            c.flagged += flag;
        }
    }
    return c;
}

void dump(const std::vector<Placed>& faces, const char* view) {
    const char* file = std::getenv("KALVORA_CALIBRATION_DUMP");
    if (!file)
        return;
    std::ofstream out(file, std::ios::app);
    for (const Placed& f : faces) {
        if (f.placement.outcome != AutoPlacement::Outcome::Placed)
            continue;
        const std::vector<double> base = placementSigmas(f.view, f.placement.units);
        for (std::size_t i = 0; i < f.truth.size(); ++i)
            out << view << ',' << f.heldOut << ",\"" << f.name << "\"," << i << ','
                << radialError(f, i) << ',' << base[i] << ','
                << (f.placement.lookApart.empty() ? -1.0 : f.placement.lookApart[i]) << ','
                << f.placement.toCheck[i] << ',' << f.measured[i] << '\n';
    }
}

void report(const char* view, const Coverage& tuning, const Coverage& heldOut) {
    for (const auto& [part, c] : {std::pair{"tuning", tuning}, {"held-out", heldOut}})
        std::printf("%s, %s: %d points; within 1/2/3 sigma %.0f / %.0f / %.0f %% (a Gaussian: 39 / "
                    "86 / 99); beyond 3 sigma %d, flagged %d; flagged %.0f %% of points\n",
                    view, part, c.points, 100 * c.share(0), 100 * c.share(1), 100 * c.share(2),
                    c.beyond3, c.beyond3Flagged, c.points ? 100.0 * c.flagged / c.points : 0.0);
}

/** The front's sigmas cover its held-out errors about as a Gaussian would; the side's are wider
 *  than the drawn heads need (they are kept at what harder profiles showed). Few points are
 *  marked to check on either. */
void checkCoverage(const std::vector<Placed>* front, const std::vector<Placed>* sides) {
    const std::vector<Placed>& side = *sides;
    const Coverage sideTuning = coverageOf(side, false), sideHeldOut = coverageOf(side, true);
    report("side", sideTuning, sideHeldOut);
    EXPECT_GE(sideHeldOut.share(2), 0.99);
    EXPECT_LE(sideHeldOut.flagged, sideHeldOut.points * 15 / 100);
    if (!front)
        return;
    const Coverage frontHeldOut = coverageOf(*front, true);
    report("front", coverageOf(*front, false), frontHeldOut);
    EXPECT_NEAR(frontHeldOut.share(0), 0.39, 0.17);
    EXPECT_NEAR(frontHeldOut.share(1), 0.86, 0.06);
    EXPECT_GE(frontHeldOut.share(2), 0.96);
    EXPECT_LE(frontHeldOut.flagged, frontHeldOut.points * 15 / 100);
}

/** Reported shares against how often the shown answer is the true one, in bins of the report. */
struct Bins {
    static constexpr std::array<double, 6> Edges{0, 0.8, 0.9, 0.95, 0.99, 1.0001};
    std::array<double, 5> reported{};
    std::array<int, 5> right{}, count{};

    void add(double share, bool isRight) {
        std::size_t b = 0;
        while (b + 2 < Edges.size() && share >= Edges[b + 1])
            ++b;
        reported[b] += share;
        right[b] += isRight;
        ++count[b];
    }
    void print(const char* what) const {
        std::printf("%s: reported -> right", what);
        for (std::size_t b = 0; b < count.size(); ++b)
            if (count[b])
                std::printf(" | %.0f-%.0f %%: %.1f -> %.1f (%d)", 100 * Edges[b],
                            std::min(100.0, 100 * Edges[b + 1]), 100 * reported[b] / count[b],
                            100.0 * right[b] / count[b], count[b]);
        std::printf("\n");
    }
};

template <std::size_t N> std::array<TPointF, N> asArray(const std::vector<TPointF>& v) {
    std::array<TPointF, N> a{};
    std::copy_n(v.begin(), N, a.begin());
    return a;
}
template <std::size_t N> std::array<double, N> asArray(const std::vector<double>& v) {
    std::array<double, N> a{};
    std::copy_n(v.begin(), N, a.begin());
    return a;
}

/** The certainty worked out from the stated sigmas, against how often the shown grade and
 *  winner are those of the true points: each front face with each head. */
void checkCertainty(const std::vector<Placed>* front, const std::vector<Placed>* side) {
    Bins grades, winners;
    for (const Placed& f : *front) {
        if (f.placement.outcome != AutoPlacement::Outcome::Placed)
            continue;
        for (const Placed& s : *side) {
            if (s.placement.outcome != AutoPlacement::Outcome::Placed)
                continue;
            const NumericEvaluation truth = evaluateNumbers(asArray<FrontLandmarkCount>(f.truth),
                                                            asArray<SideLandmarkCount>(s.truth));
            const Certainty c = certainty(asArray<FrontLandmarkCount>(f.placement.units),
                                          asArray<SideLandmarkCount>(s.placement.units),
                                          asArray<FrontLandmarkCount>(f.placement.sigmas),
                                          asArray<SideLandmarkCount>(s.placement.sigmas));
            for (std::size_t g = 0; g < 8; ++g)
                if (c.grades[g].shown >= 0)
                    grades.add(c.grades[g].share, c.grades[g].shown == truth.categories[g]);
            if (!c.winner.empty() && truth.winner >= 0)
                winners.add(c.winnerShare,
                            c.winner == GenotypeTable[std::size_t(truth.winner)].genotype);
        }
    }
    grades.print("grades");
    winners.print("winner");
    // Never sure beyond what the placed faces bear out.
    for (const Bins* bins : {&grades, &winners})
        for (std::size_t b = 0; b < bins->count.size(); ++b)
            if (bins->count[b] >= 100) {
                EXPECT_GE(double(bins->right[b]) / bins->count[b],
                          bins->reported[b] / bins->count[b] - 0.03)
                    << "bin " << b;
            }
}

/** Both are placed once, as it takes most of a minute. */
TEST(Calibration, PlacementIsAsSureAsItSays) {
#ifdef KALVORA_SANITIZED
    GTEST_SKIP() << "placing a hundred photos takes too long under the sanitizers";
#endif
    const std::vector<Placed> side = sideFaces();
    dump(side, "side");
    std::optional<std::vector<Placed>> front;
    if (!QImage(KALVORA_TEST_PHOTOS "/grace_hopper.jpg").isNull() &&
        QFileInfo::exists(faceModelFile())) {
        front = frontFaces();
        dump(*front, "front");
    }
    {
        SCOPED_TRACE("sigmas");
        checkCoverage(front ? &*front : nullptr, &side);
    }
    if (front) {
        SCOPED_TRACE("certainty");
        checkCertainty(&*front, &side);
    }
}

} // namespace
} // namespace kalvora
