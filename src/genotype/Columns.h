#pragma once

#include "Evaluation.h"
#include "measure/Scale.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalvora {

/** One named value of a determination, as exports and the command line hand it over: a number
 *  (absent where a zero head length leaves it undefined) or a text. */
struct Column {
    std::string_view name; ///< stable English name with its unit: "head_length_front_units"
    std::variant<std::optional<double>, std::string> value;
};

/** Every named quantity of both photos, every category, the eight grades, the seven scores and
 *  the winner, always in the same order and with the same names. */
std::vector<Column> measurementColumns(const Evaluation& evaluation);

/** The names of measurementColumns, in order: the header of a measurements table. */
std::vector<std::string_view> measurementColumnNames();

/** The millimetre twin of every length ("…_mm", the unit value times the view's scale) and area
 *  ("…_mm2", times its square) of `units` (measurementColumns' result), in their order; then
 *  each view's scale (`front_mm_per_unit`, `front_scale_source`, `front_scale_uncertainty_pct`,
 *  the same for the side). A view without a scale has its columns empty. */
std::vector<Column> millimetreColumns(const std::vector<Column>& units,
                                      const std::optional<Scale>& front,
                                      const std::optional<Scale>& side);

/** The names of millimetreColumns, in order. */
std::vector<std::string_view> millimetreColumnNames();

/** A number as text for exports: the shortest text that reads back as the same double, with a
 *  '.' for decimals; empty for an absent value. */
std::string numberText(const std::optional<double>& value);

/** A genotype's stable Latin name ("Kestora") from its display name ("Кестора"). */
std::string_view genotypeLatinName(std::string_view displayName);

} // namespace kalvora
