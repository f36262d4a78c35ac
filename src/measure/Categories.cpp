#include "Categories.h"
#include "landmarks/Translatable.h"

namespace kalvora {

std::string_view masculineWord(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return KALVORA_TR_NOOP("kalvora::core", "Маленький");
    case SizeCategory::Medium:
        return KALVORA_TR_NOOP("kalvora::core", "Средний");
    case SizeCategory::Large:
        return KALVORA_TR_NOOP("kalvora::core", "Большой");
    }
    return UnknownText;
}

std::string_view feminineWord(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return KALVORA_TR_NOOP("kalvora::core", "Маленькая");
    case SizeCategory::Medium:
        return KALVORA_TR_NOOP("kalvora::core", "Средняя");
    case SizeCategory::Large:
        return KALVORA_TR_NOOP("kalvora::core", "Большая");
    }
    return UnknownText;
}

std::string_view leanWord(Lean lean) {
    switch (lean) {
    case Lean::Left:
        return KALVORA_TR_NOOP("kalvora::core", "в лево");
    case Lean::Right:
        return KALVORA_TR_NOOP("kalvora::core", "в право");
    case Lean::Centre:
        return KALVORA_TR_NOOP("kalvora::core", "центр");
    }
    return UnknownText;
}

std::string categoryText(const std::optional<SizeCategory>& size,
                         std::string_view (*word)(SizeCategory)) {
    return std::string(size ? word(*size) : UnknownText);
}

SizeCategory sizeByThresholds(double value, double low, double high) {
    if (value < low)
        return SizeCategory::Small;
    if (value < high)
        return SizeCategory::Medium;
    return SizeCategory::Large;
}

double sizeGrade(SizeCategory size) {
    switch (size) {
    case SizeCategory::Small:
        return 1;
    case SizeCategory::Medium:
        return 2;
    case SizeCategory::Large:
        return 3;
    }
    return 0;
}

Lean leanOf(double leftPart, double rightPart) {
    if (leftPart < rightPart)
        return Lean::Left;
    if (leftPart > rightPart)
        return Lean::Right;
    return Lean::Centre;
}

} // namespace kalvora
