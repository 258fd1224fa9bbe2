%code top {
// A front end's own parser, under bison's default names (yyparse, yylval,
// yyerror), driving its own scanner: it sums a list of numbers.
#include <FlexLexer.h>

#include <sstream>
}

%code {
namespace {
yyFlexLexer* frontend_lexer = nullptr;
int frontend_sum = 0;
}
int yylex();
void yyerror(const char*);
}

%define api.value.type {int}
%token NUMBER COMMA BAD

%%

list
    : NUMBER                { frontend_sum = $1; }
    | list COMMA NUMBER     { frontend_sum += $3; }
    ;

%%

int yylex()
{
    return frontend_lexer->yylex();
}

void yyerror(const char*)
{
}

int frontend_parse_sum(const char* text, int* sum)
{
    std::istringstream in(text);
    yyFlexLexer lexer(&in);
    frontend_lexer = &lexer;
    int result = yyparse();
    frontend_lexer = nullptr;
    *sum = frontend_sum;
    return result;
}
