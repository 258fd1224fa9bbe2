// holva-calc: evaluates an HDL constant expression with the library's
// arithmetic and width rules and prints the result in four radices.
//
//   holva-calc "{8'hFF, 4'b1010} + 3"
//
// Exit status: 0 on success, 2 on any problem with the expression (one line on
// standard error says what).
#include "holva_calc_eval.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    std::string text;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            if (i > 1)
                text += ' ';
            text += argv[i];
        }
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::fprintf(stderr, "holva-calc: usage: holva-calc EXPRESSION (or the expression on standard input)\n");
        return 2;
    }
    HOLVA_BIG_INT result;
    std::string error;
    if (!holva_calc_evaluate(text, &result, &error)) {
        std::fprintf(stderr, "holva-calc: error: %s\n", error.c_str());
        return 2;
    }
    std::fputs(holva_calc_format(result).c_str(), stdout);
    return 0;
}
