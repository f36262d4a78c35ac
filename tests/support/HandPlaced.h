#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace kalvora::test {

/** The points of a hand-placed fixture file (tests/vision/fixtures): every number after
 *  "points", in pairs, x first, in the photo's pixels. */
inline std::vector<std::pair<double, double>> handPlacedPoints(const std::string& path) {
    std::ifstream file(path);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::string list = text.substr(std::min(text.find("\"points\""), text.size()));
    const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    std::vector<double> values;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number);
         it != std::sregex_iterator(); ++it)
        values.push_back(std::stod(it->str()));
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        points.emplace_back(values[i], values[i + 1]);
    return points;
}

} // namespace kalvora::test
