// Parameter values between their elaborated form (bits with a signedness, a
// string, a real) and the texts and types the elaboration context deals in.
#pragma once

#include "holva_elab_netlist.h"

#include "holva_host/acf.h"

#include <string>

// A value as the context's host takes it: its text and its parameter type.
struct HOLVA_ELAB_TYPED_TEXT
{
    std::string text;
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
};

// Bits of 0 and 1 become exact decimal numbers of any width, signed ones in
// two's complement; bits with x or z stay binary (X and Z upper case);
// strings stay texts; reals keep their decimal text. An unknown value has
// an empty text and no type.
HOLVA_ELAB_TYPED_TEXT holva_elab_typed_text(const HOLVA_ELAB_VALUE& value);

// The bits as an exact decimal; false when a bit is x or z.
bool holva_elab_bits_to_decimal(const std::string& bits, bool is_signed, std::string* decimal);

// A real in the shortest decimal text that reads back as the same number,
// in the form the context's float check takes ("1.5", "-2.5E-07").
std::string holva_elab_real_text(double value);

// A value written on the command line (--set NAME=VALUE), read as Verilog
// reads a constant: a plain integer is a signed 32-bit number (wider when it
// needs more), a based literal (8'hFF, 4'sb10x1, 'd7) has its size and
// signedness, a number with a point or exponent is a real, "text" in double
// quotes or anything else is a string.
HOLVA_ELAB_VALUE holva_elab_parse_setting(const std::string& text);

