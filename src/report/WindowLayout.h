/*
 * Holds, as compile-time tables, where the captions and value labels of the front and side tabs
 * stand. The report has no other link between a value and its caption: measurementRows pairs them
 * by position, so moving a label here can move its value to another row. Caption texts are marked
 * for translation and translated where they are used, while the names of value labels are the keys
 * under which the evaluated texts are found. The order of entries matters too, as it sets the
 * order of rows and of values within a row.
 */
#pragma once

#include "landmarks/Translatable.h"

#include <array>

namespace kalvora::layout {

/** Which line of a caption written on two labels a label is. The two lines stand closer than
 *  a line of the window's font, so they are set a little smaller, one at the top of its label
 *  and the other at the bottom of its own. */
enum class CaptionLine { Only, First, Second };

/** A label of a tab: designer name, design text, position in the tab's content area, and
 *  width (0: as wide as its text). Every label is 17 high unless told otherwise. */
struct LabelPlace {
    // For a value label this must match the name the evaluation gives its text, as the report
    // looks the text up by it and throws when there is none.
    const char* name;
    // For a caption, the source string, looked up under the context "kalvora::layout". The report
    // does not read it for a value label, whose text comes from the evaluation.
    const char* text;
    // Captions of one column must share exactly the same x, second lines excepted. One standing a
    // pixel further right would count as a column of its own and draw to itself the values to its
    // right.
    int x;
    int y;
    int width = 0;
    int height = 17;
    // The report appends a Second to the row before it, so its First must come directly ahead of
    // it in the table.
    CaptionLine line = CaptionLine::Only;
};

// Three columns, at x 16, 216 and 472. The 19 labels make 17 rows, since two are second lines. The
// size must match the number of entries: one too large compiles and leaves entries with null name
// and text.
inline constexpr std::array<LabelPlace, 19> FrontCaptions{{
    {"Label32", KALVORA_TR_NOOP("kalvora::layout", "Длина головы"), 16, 462},
    {"Label34", KALVORA_TR_NOOP("kalvora::layout", "Высота лба"), 16, 481},
    {"Label41", KALVORA_TR_NOOP("kalvora::layout", "Ширина верхней"), 16, 499, 0, 17,
     CaptionLine::First},
    {"Label1", KALVORA_TR_NOOP("kalvora::layout", "части лба"), 17, 509, 0, 17,
     CaptionLine::Second},
    {"Label96", KALVORA_TR_NOOP("kalvora::layout", "Нижняя ширина"), 16, 527, 0, 17,
     CaptionLine::First},
    {"Label2", KALVORA_TR_NOOP("kalvora::layout", " лба"), 16, 540, 0, 17, CaptionLine::Second},
    {"Label37", KALVORA_TR_NOOP("kalvora::layout", "Верхние щеки"), 16, 563},
    {"Label151", KALVORA_TR_NOOP("kalvora::layout", "Длина щек % :"), 16, 583},
    {"Label45", KALVORA_TR_NOOP("kalvora::layout", "Расстояние между концами бровей"), 216, 462},
    {"Label48", KALVORA_TR_NOOP("kalvora::layout", "Наклон носовой кости в право"), 216, 480},
    {"Label49", KALVORA_TR_NOOP("kalvora::layout", "Наклон носовой кости в лево"), 216, 498},
    {"Label50", KALVORA_TR_NOOP("kalvora::layout", "Наклон носовой кости:"), 216, 515},
    {"Label54", KALVORA_TR_NOOP("kalvora::layout", "Длина носа:"), 216, 534},
    {"Label38", KALVORA_TR_NOOP("kalvora::layout", "Нижняя челюсть:"), 216, 552},
    {"Label149", KALVORA_TR_NOOP("kalvora::layout", "Нижняя челюсть % :"), 216, 569},
    {"Label94", KALVORA_TR_NOOP("kalvora::layout", "Асимметрия нижней челюсти:"), 216, 586},
    {"Label140", KALVORA_TR_NOOP("kalvora::layout", "Губы:"), 472, 459},
    {"Label144", KALVORA_TR_NOOP("kalvora::layout", "Улыбка: "), 472, 475},
    {"Label147", KALVORA_TR_NOOP("kalvora::layout", "Фиксация улыбки:"), 472, 493},
}};

// Two values on one row are listed left to right and printed in that order: Label35 at x 121 and
// Label36 at 160, both at y 481, follow the caption Label34. Small differences in y do no harm, as
// the nearest row wins: Label143 at 535 is 1 from Label54 and 17 from Label38.
inline constexpr std::array<LabelPlace, 25> FrontValues{{
    {"Label33", "0", 121, 462, 53},     {"Label35", "0", 121, 481, 27},
    {"Label36", "0", 160, 481, 49},     {"Label42", "0", 121, 509, 25},
    {"Label43", "0", 160, 509, 41},     {"Label97", "0", 121, 543, 33},
    {"Label98", "0", 160, 544, 41},     {"Label39", "0", 121, 562, 36},
    {"Label47", "0", 160, 562, 49},     {"Label152", "...", 105, 583, 73},
    {"Label46", "0", 419, 462, 49},     {"Label51", "0", 419, 480, 54},
    {"Label52", "0", 419, 498, 54},     {"Label53", "...", 352, 515, 74},
    {"Label143", "0", 324, 535, 48},    {"Label55", "0", 379, 535, 70},
    {"Label40", "0", 324, 552, 37},     {"Label44", "0", 379, 552, 70},
    {"Label150", "...", 335, 569, 130}, {"Label95", "0", 388, 587, 77},
    {"Label141", "0", 522, 459, 39},    {"Label142", "0", 565, 459, 92},
    {"Label145", "0", 522, 476, 40},    {"Label146", "0", 565, 476, 84},
    {"Label148", "0", 578, 494, 72},
}};

// Columns at x 24, 224 and 453, giving 21 rows. Label4 stands at 454, which is harmless only
// because it is a second line: marked otherwise, it would form the column nearest to the values
// from x 552 on and take them all.
inline constexpr std::array<LabelPlace, 23> SideCaptions{{
    {"Label56", KALVORA_TR_NOOP("kalvora::layout", "Длина головы"), 24, 456},
    {"Label58", KALVORA_TR_NOOP("kalvora::layout", "Высота лба"), 24, 476},
    {"Label61", KALVORA_TR_NOOP("kalvora::layout", "Длина носа"), 24, 496},
    {"Label74", KALVORA_TR_NOOP("kalvora::layout", "Верх. кость носа"), 24, 516},
    {"Label63", KALVORA_TR_NOOP("kalvora::layout", "Носовой кос. край"), 24, 536},
    {"Label65", KALVORA_TR_NOOP("kalvora::layout", "Выпячивание носа"), 24, 555},
    {"Label67", KALVORA_TR_NOOP("kalvora::layout", "Высота кости носа"), 24, 576},
    {"Label69", KALVORA_TR_NOOP("kalvora::layout", "Длина ноздрей"), 24, 596},
    {"Label71", KALVORA_TR_NOOP("kalvora::layout", "Наклон лба"), 224, 456},
    {"Label76", KALVORA_TR_NOOP("kalvora::layout", "Подтяжка кости носа"), 224, 475},
    {"Label78", KALVORA_TR_NOOP("kalvora::layout", "Кончик носа заостр."), 224, 495},
    {"Label80", KALVORA_TR_NOOP("kalvora::layout", "Нижняя челюсть"), 224, 513},
    {"Label82", KALVORA_TR_NOOP("kalvora::layout", "Выступающий затылок"), 224, 531},
    {"Label84", KALVORA_TR_NOOP("kalvora::layout", "Подбородочный выступ"), 224, 549},
    {"Label89", KALVORA_TR_NOOP("kalvora::layout", "Подбородока и кость"), 224, 568, 0, 14,
     CaptionLine::First},
    {"Label3", KALVORA_TR_NOOP("kalvora::layout", "носа п ."), 224, 579, 0, 17,
     CaptionLine::Second},
    {"Label99", KALVORA_TR_NOOP("kalvora::layout", "Подтяжка носа"), 224, 598},
    {"Label133", KALVORA_TR_NOOP("kalvora::layout", "Ширина носовой"), 453, 456, 0, 17,
     CaptionLine::First},
    {"Label4", KALVORA_TR_NOOP("kalvora::layout", "кости"), 454, 472, 0, 17, CaptionLine::Second},
    {"Label129", KALVORA_TR_NOOP("kalvora::layout", "Лоб:"), 453, 491},
    {"Label131", KALVORA_TR_NOOP("kalvora::layout", "Наклон лба:"), 453, 511},
    {"Label136", KALVORA_TR_NOOP("kalvora::layout", "Подбородок:"), 453, 531},
    {"Label138", KALVORA_TR_NOOP("kalvora::layout", "Носовая кость: "), 453, 551},
}};

// The column counts before the row. Label93 at x 391, y 456 is level with both Label56 at x 24 and
// Label71 at x 224, and goes to Label71. Label90 at y 579 is 1 from its two-line caption Label89,
// taken at 568 + 10.
inline constexpr std::array<LabelPlace, 36> SideValues{{
    {"Label57", "0", 113, 456, 41},   {"Label59", "0", 113, 477, 41},
    {"Label60", "0", 160, 477, 49},   {"Label62", "0", 113, 496, 41},
    {"Label73", "0", 160, 496, 49},   {"Label75", "0", 132, 516, 41},
    {"Label117", "0", 168, 516, 49},  {"Label64", "0", 132, 537, 32},
    {"Label118", "0", 168, 537, 49},  {"Label66", "0", 132, 556, 37},
    {"Label119", "0", 168, 556, 49},  {"Label68", "0", 132, 576, 37},
    {"Label120", "0", 168, 576, 49},  {"Label70", "0", 132, 596, 31},
    {"Label121", "0", 168, 596, 49},  {"Label72", "0", 351, 456, 33},
    {"Label93", "0", 391, 456, 50},   {"Label77", "0", 351, 476, 28},
    {"Label122", "0", 391, 476, 49},  {"Label79", "0", 351, 496, 36},
    {"Label81", "0", 351, 513, 36},   {"Label87", "0", 391, 512, 59},
    {"Label83", "0", 365, 532, 33},   {"Label88", "0", 400, 532, 51},
    {"Label85", "0", 365, 550, 33},   {"Label91", "0", 400, 550, 49},
    {"Label90", "0", 365, 579, 32},   {"Label92", "0", 400, 579, 57},
    {"Label100", "0", 354, 598, 33},  {"Label128", "0", 394, 598, 63},
    {"Label134", "0", 552, 472, 49},  {"Label135", "0", 600, 472, 65},
    {"Label130", "0", 552, 494, 107}, {"Label132", "0", 552, 513, 89},
    {"Label137", "0", 552, 532, 105}, {"Label139", "0", 552, 552, 97},
}};

} // namespace kalvora::layout
