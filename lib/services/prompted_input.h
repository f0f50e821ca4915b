// Answers to prompts: a text line, a one-character choice, integers, an
// integer with a lower bound or between two bounds. Each reads through the
// line reader with unit 0 (the terminal or the Stored-input file); the
// caller writes the prompt first. In recovery mode an unacceptable answer
// is reported and asked for again; in batch mode it is an error.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The next answer line into LINE (cut or blank-padded).
void qvincs(CharField line, CharField err);
// A one-character answer (ANS of length 1) that must be one of CHOICES,
// the case of letters ignored; a blank among CHOICES accepts a blank line.
void ansck(CharField ans, std::string_view choices, CharField err);
// N integers into IVALUES (DIM elements) from START in steps of STRIDE.
void qvinia(int dim, std::span<int> ivalues, int start, int n, int stride, CharField err);
// One integer.
void qvinnt(int& ival, CharField err);
// An integer not less than IMIN.
void qvinim(int& ival, int imin, CharField err);
// An integer from IMIN to IMAX.
void qvbet(int imin, int imax, int& ival, CharField err);

}  // namespace services
