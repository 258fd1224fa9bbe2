// The evaluator behind holva-calc: folds an HDL constant expression with the
// library's arithmetic and width rules.
//
//   literals     300   8'hFF   'b1010   12'o777   16'd300   (underscores allowed between digits)
//   unary        -x   ~x
//   binary       **   * / %   + -   << >>   &   ^   |      (from tightest to loosest)
//   selects      x[i]   x[i:j]
//   other        (x)   {a, b, ...}   log2(x)   abs(x)
//
// Every problem the text can have is a result (false and a one-line error),
// never a crash: values are capped at HOLVA_CALC_MAX_BITS bits so that a
// typed expression cannot ask for unbounded memory or time.
#pragma once

#include "holva_big_int.h"

#include <string>

constexpr int HOLVA_CALC_MAX_BITS = 65536;

bool holva_calc_evaluate(const std::string& text, HOLVA_BIG_INT* result, std::string* error);

// The four text forms and the width, one per line, as the tool prints them.
std::string holva_calc_format(const HOLVA_BIG_INT& value);
