// A front end that brings its own flex scanner and bison parser, under the
// generators' default names, links and runs beside the library's attribute
// parser; the library's dynamic symbol table holds nothing of its scanner or
// parser but the entry points.
#include "holva_pragma_parser.h"

#include "holva_front_end.h"
#include "holva_string_table.h"

#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <list>
#include <memory>

// The front end's parser (tests/coexist/frontend_parser.y).
int frontend_parse_sum(const char* text, int* sum);

namespace {

TEST(HolvaPragmaCoexist, FrontEndParserAndLibraryParserRunSideBySide)
{
    int sum = 0;
    EXPECT_EQ(frontend_parse_sum("1, 2, 39", &sum), 0);
    EXPECT_EQ(sum, 42);

    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    std::list<HOLVA_ASGN_TYPE> list;
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 1, 1);
    ASSERT_TRUE(holva_parse_internal_option(table.get(), "-name MAX_FANOUT 12 -to u1", &list, &location));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list.front().value, "12");
    EXPECT_STREQ(list.front().target, "u1");

    EXPECT_EQ(frontend_parse_sum("5, 5", &sum), 0);
    EXPECT_EQ(sum, 10);
    EXPECT_NE(frontend_parse_sum("5 5", &sum), 0);
}

TEST(HolvaPragmaCoexist, LibraryExportsNoScannerOrParserSymbols)
{
    void* library = dlopen(HOLVA_LIBRARY_SONAME, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "_Z27holva_parse_internal_optionP18HOLVA_STRING_TABLEPKcPNSt7__cxx114listI15HOLVA_"
                             "ASGN_TYPESaIS5_EEEP19MSG_LOCATION_SCHEMA"),
              nullptr);
    const char* const hidden[] = {
        "holva_yyparse",
        "holva_yylex",
        "holva_yyerror",
        "_ZN16holva_yyFlexLexer5yylexEv",
        "_ZN16holva_yyFlexLexerC1EPSiPSo",
        "_ZN16holva_yyFlexLexerD1Ev",
        "_ZTV16holva_yyFlexLexer",
        "_ZTI9FlexLexer",
        "_ZTV9FlexLexer",
        "yyparse",
        "_ZN11yyFlexLexer5yylexEv",
    };
    for (const char* name : hidden)
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    dlclose(library);
}

} // namespace
