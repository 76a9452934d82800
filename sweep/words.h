// Small helpers of the sweep: type names, double words.
#pragma once

#include "declaration.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zrk {

// Types whose values are host references (to release after a call).
inline bool IsReference(const std::string &type) {
    return !type.empty() && type != "integer" && type != "boolean" && type != "double" && type != "color" &&
           type != "single";
}

inline double DoubleOf(const std::vector<uint32_t> &words) {
    double d = 0;
    if (words.size() >= 2) std::memcpy(&d, words.data(), 8);
    return d;
}

inline std::vector<uint32_t> DoubleWords(double d) {
    uint32_t w[2];
    std::memcpy(w, &d, 8);
    return {w[0], w[1]};
}

}  // namespace zrk
