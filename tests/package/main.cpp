#include "holva_system_export.h"
#include "holva_host/str.h"

// Found on the consumer's own include path, beside the package's folders.
#include <str.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// A consumer sees the whole library through one include and one target.
int main()
{
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    const char* a = table->find_string("clk", 3);
    const char* b = table->find_string("clk_en", 3);
    if (a != b || std::strcmp(a, "clk") != 0) {
        std::fprintf(stderr, "string table failed\n");
        return 1;
    }
    HOLVA_BIG_INT two_to_64(std::string("18446744073709551616"));
    HOLVA_BIG_INT product;
    product.multiply(two_to_64, two_to_64);
    std::string text;
    product.convert_to_decimal(&text);
    if (text != "340282366920938463463374607431768211456") {
        std::fprintf(stderr, "big integer failed: %s\n", text.c_str());
        return 1;
    }
    if (str_case_compare("CLK", "clk") != 0 || std::strcmp(consumer_greeting(), "consumer") != 0) {
        std::fprintf(stderr, "header names collide\n");
        return 1;
    }
    std::printf("package consumer ok\n");
    return 0;
}
