#pragma once

#include "landmarks/Point.h"
#include "landmarks/Translatable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kalvora {

/** What a photo's scale is taken from. */
enum class ScaleSource {
    Iris,  ///< the iris of one eye (two markers on its edges) or of both (four), a known diameter
    Ruler, ///< a ruler or any object of known length in the plane of the face (two markers)
    Front, ///< the side photo takes the front photo's scale
    Given, ///< a number given with a landmark document (kalvora-cli), of no stated uncertainty
};

/** The iris's visible horizontal diameter in adults, and how much it differs from person to
 *  person (one standard deviation), millimetres. */
inline constexpr double IrisDiameterMm = 11.7;
inline constexpr double IrisSpreadMm = 0.5;

/** How a photo's scale was set: the markers (in landmark-rectangle units, two for each length),
 *  the length they span, how uncertain that length is and how uncertain each marker's place is
 *  (standard deviations, millimetres and units). */
struct ScaleSetting {
    ScaleSource source = ScaleSource::Iris;
    std::vector<TPointF> points; ///< none for ScaleSource::Front
    std::vector<double> sigmas;  ///< one for each point, units
    double millimetres = IrisDiameterMm;
    double spreadMm = IrisSpreadMm;
    friend bool operator==(const ScaleSetting&, const ScaleSetting&) = default;
};

/** A photo's scale: millimetres a landmark-rectangle unit, and how uncertain that is (one
 *  standard deviation, relative: 0.04 is 4 %). */
struct Scale {
    double mmPerUnit = 0;
    double relativeUncertainty = 0;
    ScaleSource source = ScaleSource::Iris;
    double millimetres = 0; ///< the known length it was taken from
};

/** A length (or an area) in units as millimetres (square millimetres), and how uncertain that
 *  is, relative: an area's uncertainty is twice its scale's. */
inline double inMillimetres(double units, bool area, const Scale& scale) {
    return units * scale.mmPerUnit * (area ? scale.mmPerUnit : 1);
}
inline double relativeUncertainty(bool area, const Scale& scale) {
    return scale.relativeUncertainty * (area ? 2 : 1);
}

/** The nearest two markers of one length may stand, units: closer, a pixel's error is most of
 *  the length, and a scale from it is no measurement. */
inline constexpr double MinScaleMarkerDistance = 1;
/** The scales a face photo can have, millimetres a unit: from a face filling a stamp to one
 *  filling a wall. Outside, the markers or the length were surely set wrong. */
inline constexpr double MinMmPerUnit = 0.01;
inline constexpr double MaxMmPerUnit = 100;

/** Why a scale gives no millimetres. */
enum class ScaleFault {
    None,
    MarkerCount,     ///< not the markers its source takes
    MarkersTooClose, ///< two markers of one length closer than MinScaleMarkerDistance
    NoLength,        ///< the known length is not a positive number
    OutOfRange,      ///< millimetres a unit outside MinMmPerUnit..MaxMmPerUnit
    NoFrontScale,    ///< the side takes the front's scale, and the front has none
};

/** What is wrong with a setting, if anything (`front`: the front's scale, for a side that takes
 *  it). */
ScaleFault scaleFault(const ScaleSetting& setting, const std::optional<struct Scale>& front = {});
/** A fault in English, for the command line, and in Russian for the window (a text to translate
 *  under the context "kalvora::Scale"). */
const char* scaleFaultEnglish(ScaleFault fault);
const char* scaleFaultShown(ScaleFault fault);

/** The scale a setting gives: the known length over the markers' distance (over the mean of the
 *  two eyes' distances for both irises). Its uncertainty adds, in quadrature, the known length's
 *  (the iris's spread between people: both eyes of one person do not average it away) and the
 *  markers' (each distance uncertain by its two markers' sigmas together; two eyes average
 *  theirs). None where scaleFault finds a fault. A setting taken from the front has no scale of
 *  its own: see sideScale. */
std::optional<Scale> scaleOf(const ScaleSetting& setting);

/** The side photo's scale: its own, or the front's where it takes the front's (the same camera
 *  distance is then assumed, which it may not be). */
std::optional<Scale> sideScale(const std::optional<ScaleSetting>& side,
                               const std::optional<Scale>& front);

/** "iris", "ruler", "front": a source as files and tables write it. */
std::string_view scaleSourceId(ScaleSource source);
std::optional<ScaleSource> scaleSourceFromId(std::string_view id);

/** How many markers a source takes: 2 for a ruler, 2 or 4 (both eyes) for the iris, 0 for the
 *  front's. */
bool validMarkerCount(ScaleSource source, std::size_t count);

} // namespace kalvora
