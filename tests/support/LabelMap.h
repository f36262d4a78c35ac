/*
 * Turns a list of label texts into a name-to-text map, where a repeated name keeps its last text.
 */
#pragma once

#include "measure/Categories.h"

#include <map>
#include <string>

namespace kalvora::test {

inline std::map<std::string, std::string> labelMap(const LabelTexts& labels) {
    std::map<std::string, std::string> map;
    for (const LabelText& label : labels)
        map[std::string(label.name)] = label.text;
    return map;
}

} // namespace kalvora::test
