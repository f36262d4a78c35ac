#include "Certainty.h"

#include "Rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace kalvora {

namespace {

constexpr int WinnerTarget = 8; // after the eight grades
/** How often the draws stop to see whether every share is known well enough. */
constexpr int SettleCheckEvery = 100;

/** One draw's result, and which of its results a decisive point is about: a grade, or the
 *  winner. */
struct Outcome : NumericEvaluation {
    CategoryCode target(int t) const { return t == WinnerTarget ? winner : categories[t]; }
};

Outcome outcomeOf(const FrontCategories& front, const SideCategories& side) {
    return {evaluateNumbers(front, side)};
}

/** The draws' random numbers, seeded by the input's own bits (FNV-1a), so that the same input
 *  shows the same figures. xoshiro256** gives the bits; normal deviates come in pairs by
 *  Marsaglia's polar method from 53-bit uniforms, which needs no sine or cosine: the same on every
 *  platform, unlike the library's distributions. */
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
        for (std::uint64_t& word : state) // SplitMix64 spreads the hash over the state
            word = splitMix(hash);
    }
    double normal() {
        if (hasSpare) {
            hasSpare = false;
            return spare;
        }
        double u, v, s;
        do {
            u = 2 * uniform() - 1;
            v = 2 * uniform() - 1;
            s = u * u + v * v;
        } while (s >= 1 || s == 0);
        const double factor = std::sqrt(-2 * std::log(s) / s);
        spare = v * factor;
        hasSpare = true;
        return u * factor;
    }

    /** True with probability `p`. */
    bool chance(double p) { return uniform() < p; }

private:
    static std::uint64_t splitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t next() {
        const std::uint64_t result = std::rotl(state[1] * 5, 7) * 9;
        const std::uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = std::rotl(state[3], 45);
        return result;
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; } // [0, 1)

    std::array<std::uint64_t, 4> state{};
    double spare = 0;
    bool hasSpare = false;
};

/** Whether a share of `agreeing` draws in `draws` is known to the precision shown: its 95 %
 *  Wilson interval lies within one point of it. With no draw against it that takes 380 draws;
 *  a share near a half is never known so closely within the draws allowed. */
bool shareSettled(int agreeing, int draws) {
    constexpr double z = 1.959963984540054;
    constexpr double Precision = 0.01;
    const double n = draws;
    const double p = agreeing / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    return std::max(p - (centre - half), centre + half - p) <= Precision;
}

/** The landmarks moved by one draw's noise: `noise` holds two deviates a landmark. */
template <std::size_t N>
std::array<TPointF, N> moved(const std::array<TPointF, N>& points,
                             const std::array<double, N>& sigma, const double* noise,
                             int exact = -1) {
    std::array<TPointF, N> result = points;
    for (std::size_t i = 0; i < N; ++i) {
        if (sigma[i] <= 0 || int(i) == exact || (noise[2 * i] == 0 && noise[2 * i + 1] == 0))
            continue;
        result[i] = clampToRectangle({float(points[i].X + noise[2 * i] * sigma[i]),
                                      float(points[i].Y + noise[2 * i + 1] * sigma[i])});
    }
    return result;
}

/** One draw's deviates, two a landmark, for the landmarks the categories are made of (`used`, a
 *  bit each): no other one can change an outcome. Each of those is drawn whatever its sigma, so
 *  that a landmark's deviates do not depend on the others' sigmas. */
template <std::size_t N>
void fill(Noise& noise, const std::array<double, N>& sigma, std::uint64_t used, double* out) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!(used >> i & 1)) {
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        // A few placements are far off, more than a Gaussian of their sigma would put them.
        const double scale = noise.chance(FarOffShare) ? FarOffScale : 1;
        out[2 * i] = noise.normal() * scale;
        out[2 * i + 1] = noise.normal() * scale;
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

std::vector<Alternative> Certainty::alternatives(double from) const {
    std::vector<Alternative> found;
    for (std::size_t i = 0; i < winShares.size(); ++i)
        if (winShares[i] >= from && winShares[i] > 0)
            found.push_back({GenotypeTable[i].genotype, winShares[i]});
    std::stable_sort(found.begin(), found.end(),
                     [](const Alternative& a, const Alternative& b) { return a.share > b.share; });
    return found;
}

bool Certainty::winnerIsNotTheMostFrequent() const {
    return !winner.empty() && runnerUpShare > winnerShare;
}

Certainty certainty(const FrontLandmarks& front, const SideLandmarks& side,
                    const FrontSigmas& frontSigma, const SideSigmas& sideSigma, int maxDraws) {
    const FrontResult measuredFront = measureFront(front);
    const SideResult measuredSide = measureSide(side);
    const Outcome shown = outcomeOf(measuredFront, measuredSide);
    const auto frontMargins = frontGradeMargins(measuredFront);
    const auto sideMargins = sideGradeMargins(measuredSide);
    // GradeTable order: tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD.
    const std::array<std::optional<GradeMargin>, 8> margins{
        sideMargins[0],  sideMargins[1],  sideMargins[2],  frontMargins[0],
        frontMargins[1], frontMargins[2], frontMargins[3], sideMargins[3]};
    Certainty c;
    c.frontUnmeasured = front == frontSamplePositions();
    c.sideUnmeasured = side == sideSamplePositions();
    for (std::size_t g = 0; g < 8; ++g)
        c.grades[g] = {GradeTable[g].id,
                       shown.categories[g],
                       0,
                       {},
                       margins[g],
                       !(GradeTable[g].ofFront ? c.frontUnmeasured : c.sideUnmeasured)};
    if (shown.winner >= 0)
        c.winner = GenotypeTable[std::size_t(shown.winner)].genotype;
    Noise noise(front, side, frontSigma, sideSigma);
    std::array<double, 2 * FrontLandmarkCount> frontNoise{};
    std::array<double, 2 * SideLandmarkCount> sideNoise{};
    std::array<std::vector<double>, 7> scores;
    std::array<int, 7> wins{};
    // The shown results' agreeing draws so far: the eight grades', then the winner's.
    const auto settled = [&](int draws) {
        for (const GradeCertainty& g : c.grades)
            if (g.shown >= 0 && !shareSettled(g.counts[std::size_t(g.shown)], draws))
                return false;
        return shown.winner < 0 || shareSettled(wins[std::size_t(shown.winner)], draws);
    };
    int d = 0;
    while (d < maxDraws) {
        fill(noise, frontSigma, frontCategoryLandmarks(), frontNoise.data());
        fill(noise, sideSigma, sideCategoryLandmarks(), sideNoise.data());
        const Outcome o = outcomeOf(frontCategories(moved(front, frontSigma, frontNoise.data())),
                                    sideCategories(moved(side, sideSigma, sideNoise.data())));
        ++d;
        for (std::size_t g = 0; g < 8; ++g)
            if (o.categories[g] >= 0)
                ++c.grades[g].counts[std::size_t(o.categories[g])];
        if (o.winner >= 0) {
            ++wins[std::size_t(o.winner)];
            for (std::size_t i = 0; i < 7; ++i)
                scores[i].push_back(o.scores[i]);
        }
        if (d % SettleCheckEvery == 0 && settled(d))
            break;
    }
    c.draws = d;
    for (GradeCertainty& g : c.grades)
        g.share = g.shown >= 0 && d > 0 ? double(g.counts[std::size_t(g.shown)]) / d : 0;
    for (std::size_t i = 0; i < 7 && d > 0; ++i)
        c.winShares[i] = double(wins[i]) / d;
    if (shown.winner >= 0 && d > 0) {
        c.winnerShare = double(wins[std::size_t(shown.winner)]) / d;
        int runnerUp = -1;
        for (std::size_t i = 0; i < 7; ++i)
            if (int(i) != shown.winner && wins[i] > 0 &&
                (runnerUp < 0 || wins[i] > wins[std::size_t(runnerUp)]))
                runnerUp = int(i);
        if (runnerUp >= 0) {
            c.runnerUp = GenotypeTable[std::size_t(runnerUp)].genotype;
            c.runnerUpShare = double(wins[std::size_t(runnerUp)]) / d;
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
    const Outcome shown = outcomeOf(frontCategories(front), sideCategories(side));
    constexpr int Targets = 9;
    constexpr int Landmarks = FrontLandmarkCount + SideLandmarkCount;
    // Only a landmark the categories are made of can decide one: made exact, any other leaves
    // every draw's outcome as it was, and its drop is 0 without drawing it again.
    const std::uint64_t frontUsed = frontCategoryLandmarks();
    const std::uint64_t sideUsed = sideCategoryLandmarks();
    const auto decides = [](std::uint64_t used, int i, double sigma) {
        return sigma > 0 && (used >> i & 1) != 0;
    };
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
    int d = 0;
    while (d < draws) {
        fill(noise, frontSigma, frontUsed, frontNoise.data());
        fill(noise, sideSigma, sideUsed, sideNoise.data());
        const FrontCategories drawnFront =
            frontCategories(moved(front, frontSigma, frontNoise.data()));
        const SideCategories drawnSide = sideCategories(moved(side, sideSigma, sideNoise.data()));
        ++d;
        count(outcomeOf(drawnFront, drawnSide), changed);
        // The same draw with one landmark where it stands: the other view's result is the same.
        for (int i = 0; i < FrontLandmarkCount; ++i)
            if (decides(frontUsed, i, frontSigma[std::size_t(i)]))
                count(outcomeOf(frontCategories(moved(front, frontSigma, frontNoise.data(), i)),
                                drawnSide),
                      changedWithout[std::size_t(i)]);
        for (int i = 0; i < SideLandmarkCount; ++i)
            if (decides(sideUsed, i, sideSigma[std::size_t(i)]))
                count(outcomeOf(drawnFront,
                                sideCategories(moved(side, sideSigma, sideNoise.data(), i))),
                      changedWithout[std::size_t(FrontLandmarkCount + i)]);
        // Where no draw has changed anything yet, the result is sure to the precision shown
        // and nothing decides it: no need for the rest.
        if (d % SettleCheckEvery == 0 &&
            std::all_of(changed.begin(), changed.end(), [](int n) { return n == 0; }) &&
            shareSettled(d, d))
            break;
    }
    std::array<std::vector<DecisivePoint>, Targets> result;
    for (int t = 0; t < Targets; ++t) {
        if (changed[std::size_t(t)] == 0)
            continue;
        for (int l = 0; l < Landmarks; ++l) {
            const bool isFront = l < FrontLandmarkCount;
            const int i = isFront ? l : l - FrontLandmarkCount;
            if (!(isFront ? decides(frontUsed, i, frontSigma[std::size_t(i)])
                          : decides(sideUsed, i, sideSigma[std::size_t(i)])))
                continue;
            const int drop =
                changed[std::size_t(t)] - changedWithout[std::size_t(l)][std::size_t(t)];
            if (drop > 0)
                result[std::size_t(t)].push_back({isFront, i, double(drop) / d});
        }
        std::stable_sort(
            result[std::size_t(t)].begin(), result[std::size_t(t)].end(),
            [](const DecisivePoint& a, const DecisivePoint& b) { return a.drop > b.drop; });
    }
    return result;
}

} // namespace kalvora
