#include "Certainty.h"

#include "Rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace kalvora {

namespace {

constexpr int WinnerTarget = 8; // after the eight grades

CategoryCode sizeCode(const std::optional<SizeCategory>& size) {
    return size ? int(*size) : -1;
}

/** One draw's result: the eight categories and the winner (an index of the genotype table, -1
 *  without a ranking); and every genotype's score. */
struct Outcome {
    std::array<CategoryCode, 8> categories{};
    int winner = -1;
    std::array<double, 7> scores{};

    CategoryCode target(int t) const { return t == WinnerTarget ? winner : categories[t]; }
};

Outcome outcomeOf(const FrontResult& front, const SideResult& side) {
    Outcome o;
    o.categories = gradeCategories(front, side);
    const std::optional<FeatureGrades> grades = combineGrades(front.grades, side.grades);
    if (!grades)
        return o;
    // The ranking's winner: the highest score, the earliest in table order among equal ones.
    for (std::size_t i = 0; i < GenotypeTable.size(); ++i) {
        o.scores[i] = genotypeScore(GenotypeTable[i], *grades);
        if (o.winner < 0 || o.scores[i] > o.scores[std::size_t(o.winner)])
            o.winner = int(i);
    }
    return o;
}

/** The draws' random numbers, seeded by the input's own bits (FNV-1a), so that the same input
 *  shows the same figures. Normal deviates by the Box–Muller transform of 53-bit uniforms: the
 *  same on every platform, unlike the library's distributions. */
class Noise {
public:
    template <typename... Arrays> explicit Noise(const Arrays&... inputs) {
        std::uint64_t hash = 1469598103934665603ULL;
        const auto mix = [&hash](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ULL;
        };
        (mix(inputs.data(), sizeof(inputs)), ...);
        engine.seed(hash);
    }
    double normal() {
        if (spare) {
            const double value = *spare;
            spare.reset();
            return value;
        }
        const double u1 = (double((engine() >> 11) + 1)) * 0x1.0p-53; // (0, 1]
        const double u2 = double(engine() >> 11) * 0x1.0p-53;
        const double radius = std::sqrt(-2 * std::log(u1));
        spare = radius * std::sin(2 * M_PI * u2);
        return radius * std::cos(2 * M_PI * u2);
    }

private:
    std::mt19937_64 engine;
    std::optional<double> spare;
};

/** The landmarks moved by one draw's noise: `noise` holds two deviates a landmark. */
template <std::size_t N>
std::array<TPointF, N> moved(const std::array<TPointF, N>& points,
                             const std::array<double, N>& sigma, const double* noise,
                             int exact = -1) {
    std::array<TPointF, N> result = points;
    for (std::size_t i = 0; i < N; ++i) {
        if (sigma[i] <= 0 || int(i) == exact)
            continue;
        result[i] = clampToRectangle({float(points[i].X + noise[2 * i] * sigma[i]),
                                      float(points[i].Y + noise[2 * i + 1] * sigma[i])});
    }
    return result;
}

template <std::size_t N> void fill(Noise& noise, const std::array<double, N>& sigma, double* out) {
    for (std::size_t i = 0; i < N; ++i) {
        // Drawn whatever the sigma, so that a landmark's deviates do not depend on the others'.
        out[2 * i] = noise.normal();
        out[2 * i + 1] = noise.normal();
        if (sigma[i] <= 0)
            out[2 * i] = out[2 * i + 1] = 0;
    }
}

double quantile(std::vector<double>& values, double p) {
    const std::size_t k = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
    return values[k];
}

} // namespace

std::array<CategoryCode, 8> gradeCategories(const FrontResult& front, const SideResult& side) {
    // GradeTable order: tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD.
    return {sizeCode(side.forehead), sizeCode(side.foreheadSlope), sizeCode(side.noseBone),
            int(front.nasalBone),    sizeCode(front.cheeks),       sizeCode(front.lowerJaw),
            int(front.jawAsymmetry), sizeCode(side.chin)};
}

Certainty certainty(const FrontLandmarks& front, const SideLandmarks& side,
                    const FrontSigmas& frontSigma, const SideSigmas& sideSigma, int draws) {
    const Outcome shown = outcomeOf(measureFront(front), measureSide(side));
    Certainty c;
    c.draws = draws;
    for (std::size_t g = 0; g < 8; ++g)
        c.grades[g] = {GradeTable[g].id, shown.categories[g], 0, {}};
    if (shown.winner >= 0)
        c.winner = GenotypeTable[std::size_t(shown.winner)].genotype;
    Noise noise(front, side, frontSigma, sideSigma);
    std::array<double, 2 * FrontLandmarkCount> frontNoise{};
    std::array<double, 2 * SideLandmarkCount> sideNoise{};
    std::array<std::vector<double>, 7> scores;
    std::array<int, 7> wins{};
    for (int d = 0; d < draws; ++d) {
        fill(noise, frontSigma, frontNoise.data());
        fill(noise, sideSigma, sideNoise.data());
        const Outcome o = outcomeOf(measureFront(moved(front, frontSigma, frontNoise.data())),
                                    measureSide(moved(side, sideSigma, sideNoise.data())));
        for (std::size_t g = 0; g < 8; ++g)
            if (o.categories[g] >= 0)
                ++c.grades[g].counts[std::size_t(o.categories[g])];
        if (o.winner >= 0) {
            ++wins[std::size_t(o.winner)];
            for (std::size_t i = 0; i < 7; ++i)
                scores[i].push_back(o.scores[i]);
        }
    }
    for (GradeCertainty& g : c.grades)
        g.share = g.shown >= 0 && draws > 0 ? double(g.counts[std::size_t(g.shown)]) / draws : 0;
    if (shown.winner >= 0 && draws > 0) {
        c.winnerShare = double(wins[std::size_t(shown.winner)]) / draws;
        int runnerUp = -1;
        for (std::size_t i = 0; i < 7; ++i)
            if (int(i) != shown.winner && wins[i] > 0 &&
                (runnerUp < 0 || wins[i] > wins[std::size_t(runnerUp)]))
                runnerUp = int(i);
        if (runnerUp >= 0) {
            c.runnerUp = GenotypeTable[std::size_t(runnerUp)].genotype;
            c.runnerUpShare = double(wins[std::size_t(runnerUp)]) / draws;
        }
    }
    for (std::size_t i = 0; i < 7; ++i) {
        c.scores[i].genotype = GenotypeTable[i].genotype;
        if (!scores[i].empty()) {
            c.scores[i].low = quantile(scores[i], 0.05);
            c.scores[i].high = quantile(scores[i], 0.95);
        }
    }
    return c;
}

std::array<std::vector<DecisivePoint>, 9> decisivePoints(const FrontLandmarks& front,
                                                         const SideLandmarks& side,
                                                         const FrontSigmas& frontSigma,
                                                         const SideSigmas& sideSigma, int draws) {
    const Outcome shown = outcomeOf(measureFront(front), measureSide(side));
    constexpr int Targets = 9;
    constexpr int Landmarks = FrontLandmarkCount + SideLandmarkCount;
    // Changed results over the draws: with every landmark's noise, and with one landmark exact.
    std::array<int, Targets> changed{};
    std::vector<std::array<int, Targets>> changedWithout(Landmarks);
    Noise noise(front, side, frontSigma, sideSigma, std::array<int, 1>{draws});
    std::array<double, 2 * FrontLandmarkCount> frontNoise{};
    std::array<double, 2 * SideLandmarkCount> sideNoise{};
    const auto count = [&shown](const Outcome& o, std::array<int, Targets>& into) {
        for (int t = 0; t < Targets; ++t)
            into[std::size_t(t)] += o.target(t) != shown.target(t);
    };
    for (int d = 0; d < draws; ++d) {
        fill(noise, frontSigma, frontNoise.data());
        fill(noise, sideSigma, sideNoise.data());
        const FrontResult drawnFront = measureFront(moved(front, frontSigma, frontNoise.data()));
        const SideResult drawnSide = measureSide(moved(side, sideSigma, sideNoise.data()));
        count(outcomeOf(drawnFront, drawnSide), changed);
        // The same draw with one landmark where it stands: the other view's result is the same.
        for (int i = 0; i < FrontLandmarkCount; ++i)
            if (frontSigma[std::size_t(i)] > 0)
                count(outcomeOf(measureFront(moved(front, frontSigma, frontNoise.data(), i)),
                                drawnSide),
                      changedWithout[std::size_t(i)]);
        for (int i = 0; i < SideLandmarkCount; ++i)
            if (sideSigma[std::size_t(i)] > 0)
                count(
                    outcomeOf(drawnFront, measureSide(moved(side, sideSigma, sideNoise.data(), i))),
                    changedWithout[std::size_t(FrontLandmarkCount + i)]);
    }
    std::array<std::vector<DecisivePoint>, Targets> result;
    for (int t = 0; t < Targets; ++t) {
        if (changed[std::size_t(t)] == 0)
            continue;
        for (int l = 0; l < Landmarks; ++l) {
            const bool isFront = l < FrontLandmarkCount;
            const double sigma = isFront ? frontSigma[std::size_t(l)]
                                         : sideSigma[std::size_t(l - FrontLandmarkCount)];
            const int drop =
                changed[std::size_t(t)] - changedWithout[std::size_t(l)][std::size_t(t)];
            if (sigma > 0 && drop > 0)
                result[std::size_t(t)].push_back(
                    {isFront, isFront ? l : l - FrontLandmarkCount, double(drop) / draws});
        }
        std::stable_sort(
            result[std::size_t(t)].begin(), result[std::size_t(t)].end(),
            [](const DecisivePoint& a, const DecisivePoint& b) { return a.drop > b.drop; });
    }
    return result;
}

} // namespace kalvora
