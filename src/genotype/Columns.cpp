/*
 * Flattens one evaluation into a list of named columns, then derives from that list a second one
 * in millimetres. The list has the same columns in the same order whatever the evaluation holds,
 * as a missing value leaves its cell empty instead of dropping the column. Both lists of names
 * rest on this: they come from running the same builder on a blank evaluation, so names and values
 * cannot drift apart. The millimetre columns are paired with their names by position alone, and
 * the suffix of a unit column's name decides whether and how it is converted.
 */
#include "Columns.h"

#include "Grades.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kalvora {

namespace {

// Display name first, Latin name second. The display text has to equal the ranking's genotype byte
// for byte, or that score stays empty, and the order has to match ScoreColumns, which is read with
// the same index.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> Genotypes{{
    {"Кестора", "Kestora"},
    {"Мирела", "Mirela"},
    {"Сулвара", "Sulvara"},
    {"Товила", "Tovila"},
    {"Хасмира", "Hasmira"},
    {"Пердама", "Perdama"},
    {"Галдена", "Galdena"},
}};

// No category gives an empty text, so the column is still written.
std::string sizeName(const std::optional<SizeCategory>& size) {
    if (!size)
        return "";
    switch (*size) {
    case SizeCategory::Small:
        return "small";
    case SizeCategory::Medium:
        return "medium";
    case SizeCategory::Large:
        return "large";
    }
    // Reached only by a value outside the enumerators; it also gives every path a return.
    return "";
}

std::string leanName(Lean lean) {
    switch (lean) {
    case Lean::Left:
        return "left";
    case Lean::Right:
        return "right";
    case Lean::Centre:
        return "centre";
    }
    return "";
}

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

/** The columns of one nose distance: both squared differences, the distance, its percentage. */
void addNoseDistance(std::vector<Column>& columns, const NoseDistance& d,
                     const std::array<std::string_view, 4>& names) {
    // The names come in the order of these four lines. The squares' names end in "_units2", so
    // they are later converted as areas, the distance's in "_units", as a length; the percentage
    // has no twin.
    columns.push_back({names[0], d.X});
    columns.push_back({names[1], d.Y});
    columns.push_back({names[2], d.R});
    columns.push_back({names[3], d.percent});
}

} // namespace

// Each push is unconditional, which keeps the set of columns fixed. A new column whose name ends
// in "_units" or "_units2" gets a millimetre twin by that alone, and must have "_front_" in its
// name if it belongs to the front photo.
std::vector<Column> measurementColumns(const Evaluation& e) {
    const FrontMeasurements& f = e.front.quantities;
    const SideMeasurements& s = e.side.quantities;
    std::vector<Column> c;
    c.reserve(120);
    // Front photo.
    c.push_back({"head_length_front_units", f.FrontHeadLength});
    c.push_back({"lip_height_front_units", f.Lupos});
    c.push_back({"lip_height_front_pct", f.LuposProcentai});
    c.push_back({"smile_height_front_units", f.LuposSypsena});
    c.push_back({"smile_height_front_pct", f.LuposSypsenaProcentai});
    c.push_back({"forehead_height_front_units", f.FrontForeheadHeight});
    c.push_back({"forehead_height_front_pct", f.Kakta});
    c.push_back({"cheek_width_front_units", f.CheekWidth});
    c.push_back({"cheek_width_front_pct", f.SkruostuIlgis});
    c.push_back({"jaw_width_front_units", f.JawWidth});
    c.push_back({"jaw_width_front_pct", f.ApatinisZandikaulisIlgis});
    c.push_back({"forehead_top_width_front_units", f.ForeheadTopWidth});
    c.push_back({"forehead_top_width_front_pct", f.KaktaPlotisVirsus});
    c.push_back({"forehead_bottom_width_front_units", f.ForeheadBottomWidth});
    c.push_back({"forehead_bottom_width_front_pct", f.KaktaPlotisApacia});
    c.push_back({"nasal_bone_right_part_front_units", f.NosisDesine});
    c.push_back({"nasal_bone_left_part_front_units", f.NosisKaire});
    c.push_back({"nose_length_front_units", f.NosiesIlgis});
    c.push_back({"nose_length_front_pct", f.NosiesIlgisProcentai});
    c.push_back({"jaw_left_part_front_units", f.ZandikaulisDesine});
    c.push_back({"jaw_right_part_front_units", f.ZandikaulisKaire});
    c.push_back({"smile_fixed_front", yesNo(e.front.smileFixed)});
    c.push_back({"cheeks_front_category", sizeName(e.front.cheeks)});
    c.push_back({"lower_jaw_front_category", sizeName(e.front.lowerJaw)});
    c.push_back({"nasal_bone_front_lean", leanName(e.front.nasalBone)});
    c.push_back({"jaw_asymmetry_front_lean", leanName(e.front.jawAsymmetry)});
    // Side photo.
    c.push_back({"head_length_side_units", s.HeadLength});
    c.push_back({"forehead_height_side_units", s.ForeheadHeight});
    c.push_back({"forehead_height_side_pct", s.Kakta});
    c.push_back({"forehead_slope_side_units", s.KaktosPakrypimas});
    c.push_back({"forehead_slope_side_pct", s.KaktosPakrypimasProcentai});
    c.push_back({"jaw_depth_side_units", s.JawDepth});
    c.push_back({"jaw_depth_side_pct", s.ApatinisZandikaulis});
    c.push_back({"occiput_depth_side_units", s.OcciputDepth});
    c.push_back({"occiput_depth_side_pct", s.Pakausis});
    c.push_back({"nasion_chin_offset_side_units", s.NasionChinOffset});
    c.push_back({"nasion_chin_offset_side_pct", s.NosikaulioVKakta});
    c.push_back({"chin_offset_side_units", s.ChinOffset});
    c.push_back({"chin_offset_side_pct", s.Smakro});
    addNoseDistance(c, s.Nosis,
                    {"nose_length_side_dx2_units2", "nose_length_side_dy2_units2",
                     "nose_length_side_units", "nose_length_side_pct"});
    addNoseDistance(c, s.Nosikaulis,
                    {"nose_bone_edge_side_dx2_units2", "nose_bone_edge_side_dy2_units2",
                     "nose_bone_edge_side_units", "nose_bone_edge_side_pct"});
    addNoseDistance(c, s.VirsusNosikaulis,
                    {"upper_nose_bone_side_dx2_units2", "upper_nose_bone_side_dy2_units2",
                     "upper_nose_bone_side_units", "upper_nose_bone_side_pct"});
    addNoseDistance(c, s.NosisIlgis,
                    {"nose_root_to_base_side_dx2_units2", "nose_root_to_base_side_dy2_units2",
                     "nose_root_to_base_side_units", "nose_root_to_base_side_pct"});
    addNoseDistance(c, s.NosikaulisIlgis,
                    {"nose_bone_to_base_side_dx2_units2", "nose_bone_to_base_side_dy2_units2",
                     "nose_bone_to_base_side_units", "nose_bone_to_base_side_pct"});
    addNoseDistance(c, s.Snerves,
                    {"nostril_length_side_dx2_units2", "nostril_length_side_dy2_units2",
                     "nostril_length_side_units", "nostril_length_side_pct"});
    c.push_back({"nose_tip_drop_side_units", s.NosisSmailumoIlgis});
    c.push_back({"nose_tip_drop_side_pct", s.NosisSmailumasProcentai});
    c.push_back({"nose_hump_side_units", s.NosikaulisIskilimas});
    c.push_back({"nose_hump_side_pct", s.NosikaulisIskilimasProcentai});
    c.push_back({"nose_triangle_area_side_units2", s.NosikaulioPlotas});
    c.push_back({"nose_hump_area_side_units2", s.NosikaulioPlotasIskilimas});
    c.push_back({"nose_area_side_units2", s.NosPlotas});
    c.push_back({"nose_area_side_pct", s.NosikaulioPlotasProcentai});
    c.push_back({"forehead_side_category", sizeName(e.side.forehead)});
    c.push_back({"forehead_slope_side_category", sizeName(e.side.foreheadSlope)});
    c.push_back({"chin_side_category", sizeName(e.side.chin)});
    c.push_back({"nose_hump_side", yesNo(e.side.noseHump)});
    c.push_back({"nose_bone_side_category", sizeName(e.side.noseBone)});
    // Grades, scores, winner.
    const std::array<std::optional<double>, 8> grades =
        e.grades ? gradeValues(*e.grades) : std::array<std::optional<double>, 8>{};
    // Without grades the array holds eight empty values, so the columns appear all the same.
    for (std::size_t i = 0; i < GradeCount; ++i)
        c.push_back({GradeTable[i].column, grades[i]});
    static constexpr std::array<std::string_view, 7> ScoreColumns{
        "score_kestora", "score_mirela",  "score_sulvara", "score_tovila",
        "score_hasmira", "score_perdama", "score_galdena"};
    // The ranking has its own order, with the winner first, so each genotype is looked up by name
    // to keep the score columns in a fixed one. A genotype not found, or no ranking, leaves the
    // score empty.
    for (std::size_t i = 0; i < Genotypes.size(); ++i) {
        std::optional<double> score;
        if (e.ranking)
            for (const RankedGenotype& row : *e.ranking)
                if (row.genotype == Genotypes[i].first)
                    score = row.score;
        c.push_back({ScoreColumns[i], score});
    }
    c.push_back({"winner", e.ranking ? std::string(genotypeLatinName(e.ranking->front().genotype))
                                     : std::string()});
    return c;
}

std::vector<std::string_view> measurementColumnNames() {
    std::vector<std::string_view> names;
    // The columns die with this loop, but their names are views of text kept elsewhere, so the
    // returned views stay good. A column name built on the fly would dangle here.
    for (const Column& column : measurementColumns(Evaluation{}))
        names.push_back(column.name);
    return names;
}

namespace {

constexpr std::string_view Units = "_units", Units2 = "_units2";

/** A length's or an area's column: one that has a millimetre twin. */
bool hasTwin(std::string_view name) {
    // Neither suffix covers the other: a name ending in "_units2" does not end in "_units". This
    // test must accept exactly the names that twinNames() turns into twins, or the pairing by
    // position shifts.
    return name.ends_with(Units) || name.ends_with(Units2);
}

/** The twins' names ("…_units" becomes "…_mm", "…_units2" "…_mm2"), kept for the program's
 *  life: columns hold views of them. */
const std::vector<std::string>& twinNames() {
    // Built once, at the first call, and never changed afterwards, as growing the vector could
    // move the strings that the views point into.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::string_view name : measurementColumnNames()) {
            if (name.ends_with(Units2))
                all.push_back(std::string(name.substr(0, name.size() - Units2.size())) + "_mm2");
            else if (name.ends_with(Units))
                all.push_back(std::string(name.substr(0, name.size() - Units.size())) + "_mm");
        }
        return all;
    }();
    return names;
}

constexpr std::array<std::string_view, 6> ScaleColumns{
    "front_mm_per_unit", "front_scale_source", "front_scale_uncertainty_pct",
    "side_mm_per_unit",  "side_scale_source",  "side_scale_uncertainty_pct"};

} // namespace

// `units` has to be the full list from measurementColumns(), in its order: the names are handed
// out one after another, without comparing them to the source column.
std::vector<Column> millimetreColumns(const std::vector<Column>& units,
                                      const std::optional<Scale>& front,
                                      const std::optional<Scale>& side) {
    std::vector<Column> c;
    const std::vector<std::string>& names = twinNames();
    c.reserve(names.size() + ScaleColumns.size());
    std::size_t twin = 0;
    for (const Column& column : units) {
        if (!hasTwin(column.name))
            continue;
        const bool isFront = column.name.find("_front_") != std::string_view::npos;
        const std::optional<Scale>& scale = isFront ? front : side;
        const bool area = column.name.ends_with(Units2);
        // Throws if the column holds text, so a name with a unit suffix may only be given to a
        // number.
        const auto& value = std::get<std::optional<double>>(column.value);
        std::optional<double> mm;
        if (scale && value)
            mm = inMillimetres(*value, area, *scale);
        // The counter moves on even when the value is empty; otherwise every later value would
        // stand under the wrong name.
        c.push_back({names[twin++], mm});
    }
    // Front before side, and in each the scale, its source, its uncertainty: the order of
    // ScaleColumns.
    for (const std::optional<Scale>* scale : {&front, &side}) {
        std::optional<double> perUnit, percent;
        std::string source;
        if (*scale) {
            perUnit = (*scale)->mmPerUnit;
            // From a fraction to per cent: 0.02 becomes 2.
            percent = (*scale)->relativeUncertainty * 100;
            source = std::string(scaleSourceId((*scale)->source));
        }
        // The size is read before the push, so the index runs 0, 1, 2 for the front and 3, 4, 5
        // for the side. That holds only if exactly one column a twin name was added above.
        c.push_back({ScaleColumns[c.size() - names.size()], perUnit});
        c.push_back({ScaleColumns[c.size() - names.size()], source});
        c.push_back({ScaleColumns[c.size() - names.size()], percent});
    }
    return c;
}

std::vector<std::string_view> millimetreColumnNames() {
    // Same order as millimetreColumns() fills: the twins, then the scale columns.
    std::vector<std::string_view> names(twinNames().begin(), twinNames().end());
    names.insert(names.end(), ScaleColumns.begin(), ScaleColumns.end());
    return names;
}

// Empty for no value, an infinity or a NaN. Otherwise the shortest text that reads back as the
// same double, with a point whatever the locale: 0.1 gives "0.1".
std::string numberText(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value))
        return "";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, end);
}

std::string_view genotypeLatinName(std::string_view displayName) {
    for (const auto& [display, latin] : Genotypes)
        if (display == displayName)
            return latin;
    // An unknown name comes back as it was given, as a view of the caller's own text, which must
    // outlive the result.
    return displayName;
}

} // namespace kalvora
