#pragma once

#include "Point.h"
#include "Translatable.h"

#include <array>
#include <string_view>

namespace kalvora {

inline constexpr int FrontLandmarkCount = 28;
inline constexpr int SideLandmarkCount = 17;

/** The landmark rectangle: markers are held to 0 <= x <= RectangleMaxX, 0 <= y <= RectangleMaxY. */
inline constexpr float RectangleMaxX = 561;
inline constexpr float RectangleMaxY = 377;

/** Front landmarks P1..P28 at index 0..27. */
using FrontLandmarks = std::array<TPointF, FrontLandmarkCount>;
/** Side landmarks S1..S17 at index 0..16. */
using SideLandmarks = std::array<TPointF, SideLandmarkCount>;

/** One landmark of a sample face, as the window lays its marker out. */
struct LandmarkInfo {
    TPointF sample;  ///< sample position, rectangle units
    int designWidth; ///< marker design size, window units; plays no part in measuring
    int designHeight;
    bool tracked;                 ///< dragging it repaints the front rectangle at every step
    std::string_view description; ///< what the landmark marks, in Russian (UTF-8)
};

// Positions are chosen so that they lie on the features of the sample faces the window draws.
inline constexpr std::array<LandmarkInfo, FrontLandmarkCount> FrontLandmarkTable{{
    {{356, 89},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "линия роста волос, левый верхний угол лба")},
    {{481, 85},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "линия роста волос, правый верхний угол лба")},
    {{420, 76},
     17,
     17,
     true,
     KALVORA_TR_NOOP("kalvora::landmarks", "линия роста волос на средней линии (верх лба)")},
    {{421, 292},
     17,
     9,
     true,
     KALVORA_TR_NOOP("kalvora::landmarks", "нижняя точка подбородка на средней линии")},
    {{345, 140}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "внешний конец левой брови")},
    {{407, 149},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "внутренний конец левой брови")},
    {{436, 149},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "внутренний конец правой брови")},
    {{502, 142}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "внешний конец правой брови")},
    {{357, 162}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "внешний угол левого глаза")},
    {{399, 164},
     8,
     10,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "внутренний угол левого глаза")},
    {{445, 164},
     9,
     13,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "внутренний угол правого глаза")},
    {{487, 162}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "внешний угол правого глаза")},
    {{329, 169},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "левый контур лица на уровне глаз")},
    {{516, 169},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "правый контур лица на уровне глаз")},
    {{422, 213},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "основание носа на средней линии")},
    {{422, 160}, 17, 8, false, KALVORA_TR_NOOP("kalvora::landmarks", "переносица между глазами")},
    {{417, 175},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "левая сторона носовой кости под переносицей")},
    {{428, 175},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "правая сторона носовой кости под переносицей")},
    {{398, 207}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "левое крыло носа")},
    {{445, 208}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "правое крыло носа")},
    {{345, 255}, 9, 11, false, KALVORA_TR_NOOP("kalvora::landmarks", "левый край нижней челюсти")},
    {{499, 254}, 9, 10, false, KALVORA_TR_NOOP("kalvora::landmarks", "правый край нижней челюсти")},
    {{390, 242}, 9, 11, false, KALVORA_TR_NOOP("kalvora::landmarks", "левый угол рта")},
    {{452, 243}, 9, 10, false, KALVORA_TR_NOOP("kalvora::landmarks", "правый угол рта")},
    {{422, 232},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "верхний край верхней губы на средней линии")},
    {{422, 254},
     11,
     6,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "нижний край нижней губы на средней линии")},
    {{394, 287}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "левая сторона подбородка")},
    {{448, 288}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "правая сторона подбородка")},
}};

// The profile faces left: the nose points towards small x.
inline constexpr std::array<LandmarkInfo, SideLandmarkCount> SideLandmarkTable{{
    {{330, 101},
     17,
     17,
     true,
     KALVORA_TR_NOOP("kalvora::landmarks", "линия роста волос на верху лба")},
    {{325, 113},
     17,
     17,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "верх лба, чуть ниже линии волос")},
    {{316, 145},
     5,
     8,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks",
                     "надбровная дуга, самая выступающая точка нижней части лба")},
    {{321, 163}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "корень носа на уровне глаз")},
    {{340, 166}, 13, 8, false, KALVORA_TR_NOOP("kalvora::landmarks", "глаз, позади корня носа")},
    {{517, 166},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "затылок на уровне глаз, по контуру волос")},
    {{313, 175},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "спинка носа: нижний конец носовой кости")},
    {{300, 200}, 8, 10, false, KALVORA_TR_NOOP("kalvora::landmarks", "кончик носа")},
    {{323, 208}, 9, 11, false, KALVORA_TR_NOOP("kalvora::landmarks", "основание носа под ноздрёй")},
    {{315, 223}, 6, 9, true, KALVORA_TR_NOOP("kalvora::landmarks", "передний край верхней губы")},
    {{326, 233}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "между губами (угол рта)")},
    {{317, 238}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "передний край нижней губы")},
    {{406, 235},
     11,
     6,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "угол нижней челюсти под ухом")},
    {{324, 248},
     9,
     9,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "складка между нижней губой и подбородком")},
    {{323, 266},
     9,
     11,
     false,
     KALVORA_TR_NOOP("kalvora::landmarks", "подбородок, передняя нижняя точка")},
    {{375, 274}, 9, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "под челюстью, у шеи")},
    {{317, 215}, 1, 9, false, KALVORA_TR_NOOP("kalvora::landmarks", "переход носа в верхнюю губу")},
}};

/** The order in which the front reset moves the markers (landmark numbers, 1-based). */
inline constexpr std::array<int, FrontLandmarkCount> FrontResetOrder{
    3,  4,  1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
/** The order in which the side reset moves the markers (landmark numbers, 1-based). */
inline constexpr std::array<int, SideLandmarkCount> SideResetOrder{1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                                   17, 10, 11, 12, 13, 14, 15, 16};

/** The front landmark a landmark becomes when the face is mirrored (0-based): each left and
 *  right pair changes places (P1 and P2, P5 and P8 …); the points on the middle line stay. */
inline constexpr std::array<int, FrontLandmarkCount> FrontMirrorIndex{
    1,  0,  2,  3,  7,  6,  5,  4,  11, 10, 9,  8,  13, 12,
    14, 15, 17, 16, 19, 18, 21, 20, 23, 22, 24, 25, 27, 26};

FrontLandmarks frontSamplePositions();
SideLandmarks sideSamplePositions();

/** Holds a position inside the landmark rectangle. */
TPointF clampToRectangle(TPointF p);

} // namespace kalvora
