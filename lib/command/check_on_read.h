// zgchel: the check-on-read levels, how the reading of arrays treats a
// difference between the labelling (sets, elements, coefficient) stored
// with an array and the model's own.
//
// Letters 1 to 3 are for sets, elements and coefficients: 'f' a
// difference is fatal, 'w' it is a warning, 'n' it is not checked (the
// start-up options menu may also leave 'y', which the Command file's
// option statements turn into 'f'). Letter 4 is for exact matching: 'y' or
// 'n'. Blank until the start-up options step gives them their start
// values "wynn".
#pragma once

#include <array>

namespace command {

inline std::array<char, 4> zgchel{' ', ' ', ' ', ' '};

}  // namespace command
