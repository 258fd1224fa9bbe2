%code top {
// The parser of the attribute language: the grammar, the option and
// statement actions with their catalogue checks, the syntax-error message,
// and the entry points that run one parse and leave nothing behind.
//
// The generated code is compiled with hidden visibility so that nothing of
// it clashes with a front end's own scanner or parser; the entry points
// declared here stay visible.
#pragma GCC visibility push(default)
#include "holva_pragma_parser.h"
#pragma GCC visibility pop

#include "holva_front_end.h"
#include "holva_messages.h"
#include "holva_string_table.h"

#include "holva_host/acf.h"
#include "holva_host/cfg.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#define HOLVA_SOURCE_STEM "holva_pragma_parser"
#include "holva_internal_error.h"

#include <cstdlib>
#include <cstring>
#include <string>

#undef yyFlexLexer
#define yyFlexLexer holva_yyFlexLexer
#include <FlexLexer.h>

// The stack starts with 200 entries on the C stack and may double up to
// 20000; past that the parse fails with result 2. Heap blocks go through the
// parse state, which frees them even when an exception ends the parse.
#define YYINITDEPTH 200
#define YYMAXDEPTH 20000
#define YYMALLOC holva_pragma_stack_alloc
#define YYFREE holva_pragma_stack_free

namespace {
void* holva_pragma_stack_alloc(std::size_t size);
void holva_pragma_stack_free(void* block);
}
}

%code requires {
class holva_yyFlexLexer;
}

%code {
namespace {
int holva_yylex(const char** value, holva_yyFlexLexer* lexer);
void holva_yyerror(holva_yyFlexLexer* lexer, const char* message);
void holva_pragma_statement(const char* name, const char* value);
void holva_pragma_source(const char* value);
void holva_pragma_target(const char* value);
void holva_pragma_section(const char* value);
void holva_pragma_option_unsupported(const char* token);
}
}

%define api.pure full
%define api.prefix {holva_yy}
%define api.value.type {const char*}
%parse-param {holva_yyFlexLexer* lexer}
%lex-param {holva_yyFlexLexer* lexer}
%expect 0

%token SEMICOLON 258
%token COMMA 259
%token EQUAL 260
%token STRING 261
%token UNSUPPORTED 263
%token LCURLY 264
%token RCURLY 265
%token NAME_OPTION 266
%token FROM_OPTION 267
%token TO_OPTION 268
%token SECTION_OPTION 269

%%

attribute
    : statement_list
    ;

statement_list
    : statement
    | statement_list SEMICOLON statement
    ;

statement
    : LCURLY option_list RCURLY STRING EQUAL STRING       { holva_pragma_statement($4, $6); }
    | option_list NAME_OPTION STRING STRING option_list   { holva_pragma_statement($3, $4); }
    | STRING EQUAL STRING                                 { holva_pragma_statement($1, $3); }
    ;

option_list
    : %empty
    | option option_list
    ;

option
    : FROM_OPTION STRING              { holva_pragma_source($2); }
    | TO_OPTION STRING                { holva_pragma_target($2); }
    | SECTION_OPTION STRING           { holva_pragma_section($2); }
    | FROM_OPTION UNSUPPORTED         { holva_pragma_option_unsupported($2); }
    | TO_OPTION UNSUPPORTED           { holva_pragma_option_unsupported($2); }
    | SECTION_OPTION UNSUPPORTED      { holva_pragma_option_unsupported($2); }
    ;

%%

namespace {

HOLVA_PRAGMA_PARSE_STATE* s_active_parse = nullptr;
std::size_t s_fail_next_input_after = SIZE_MAX;

HOLVA_PRAGMA_PARSE_STATE& state()
{
    return *s_active_parse;
}

void* holva_pragma_stack_alloc(std::size_t size)
{
    void** blocks = state().m_stack_blocks;
    // The parser holds at most two blocks at once: the one it grows into and
    // the one it copies from.
    void** slot = blocks[0] == nullptr ? &blocks[0] : &blocks[1];
    HOLVA_ASSERT(*slot == nullptr);
    *slot = std::malloc(size);
    return *slot;
}

void holva_pragma_stack_free(void* block)
{
    void** blocks = state().m_stack_blocks;
    for (int i = 0; i < 2; ++i)
        if (blocks[i] == block)
            blocks[i] = nullptr;
    std::free(block);
}

// A copy of the current token that ends where the token ends.
std::string current_token(const HOLVA_PRAGMA_PARSE_STATE& parse)
{
    return std::string(parse.m_token, parse.m_token_length);
}

// Messages of the option rules and of syntax errors point just past the
// current token and show it as their context.
void post_at_token(MSG_POST* msg)
{
    const HOLVA_PRAGMA_PARSE_STATE& parse = state();
    holva_post_message_at_column(msg, parse.m_location, parse.m_column, current_token(parse).c_str());
}

// Messages of the statement checks point at the attribute itself.
void post_at_attribute(MSG_POST* msg, const char* context)
{
    holva_post_message(msg, state().m_location, context);
}

// The parser's name for its scanner call is a macro; the lexer's own
// scanning operation has the plain name.
#undef yylex

int holva_yylex(const char** value, holva_yyFlexLexer* lexer)
{
    HOLVA_PRAGMA_PARSE_STATE& parse = state();
    parse.m_value = value;
    try {
        return lexer->yylex();
    } catch (const HOLVA_PRAGMA_SCAN_FAILURE&) {
        // What the scanner was reading is not a token; report the failure at
        // the position reached, then stop without running any more actions.
        parse.m_token = "";
        parse.m_token_length = 0;
        holva_pragma_post_parse_error(parse);
        return HOLVA_YYerror;
    }
}

// Called on a syntax error and when the stack is exhausted; the parser's
// own wording of the two is not shown.
void holva_yyerror(holva_yyFlexLexer*, const char*)
{
    holva_pragma_post_parse_error(state());
}

void holva_pragma_option(const char** slot, const char* value, MSG_POST* (*repeated)(const char*))
{
    if (*slot != nullptr) {
        post_at_token(repeated(value));
        return;
    }
    *slot = value;
}

void holva_pragma_source(const char* value)
{
    holva_pragma_option(&state().m_source, value, holva_msg_multi_asgn_source);
}

void holva_pragma_target(const char* value)
{
    holva_pragma_option(&state().m_target, value, holva_msg_multi_asgn_target);
}

void holva_pragma_section(const char* value)
{
    holva_pragma_option(&state().m_section, value, holva_msg_multi_asgn_section);
}

void holva_pragma_option_unsupported(const char* token)
{
    post_at_token(holva_msg_bad_attr_value(token));
}

// The statement's value as it is stored: unchanged when legal (any value of
// a user attribute is), else its conversion from an older spelling when that
// is legal; null when neither is.
const char* checked_value(ACF_VARIABLE_TYPE_ENUM type, const char* value)
{
    if (type == ACF_VARIABLE_USER_ATTRIBUTE || HDB_OPTION::value_is_ok(type, value))
        return value;
    boost::optional<std::string> converted = acf_convert_old_value_to_new(type, value, DEV_FAMILY_ALL);
    if (converted && HDB_OPTION::value_is_ok(type, *converted))
        return state().m_string_table->find_string(converted->data(), converted->size());
    return nullptr;
}

bool allows_entity_target(ACF_VARIABLE_TYPE_ENUM type)
{
    return type == ACF_VARIABLE_PARTITION_MEMBER || type == ACF_VARIABLE_USER_ATTRIBUTE ||
           acf_test_file_category_target_type(type, ACF_TARGET_ENTITY, true, true);
}

// The checks of one statement; true when it yields a record, whose value is
// then *stored.
bool check_statement(ACF_VARIABLE_TYPE_ENUM type, const char* name, const char* value, const char** stored)
{
    const HOLVA_PRAGMA_PARSE_STATE& parse = state();
    bool good = true;
    *stored = checked_value(type, value);
    if (*stored == nullptr) {
        post_at_attribute(holva_msg_invalid_attr_value(value, name), value);
        good = false;
    }
    if (parse.m_section != nullptr && !acf_test_file_category_target_type(type, ACF_TARGET_SECTION, true, true)) {
        post_at_attribute(holva_msg_invalid_attr_section(parse.m_section, name), value);
        good = false;
    }
    // Run even for a statement already refused, so all three problems of a
    // statement are told at once.
    if (!allows_entity_target(type)) {
        post_at_attribute(holva_msg_invalid_entity_asgn(name), name);
        good = false;
    }
    return good;
}

void append_record(ACF_VARIABLE_TYPE_ENUM type, const char* value)
{
    const HOLVA_PRAGMA_PARSE_STATE& parse = state();
    HOLVA_ASGN_TYPE record;
    record.section = parse.m_section;
    record.source = parse.m_source;
    record.target = parse.m_target;
    record.type = type;
    record.value = value;
    parse.m_list->push_back(std::move(record));
}

void holva_pragma_statement(const char* name, const char* value)
{
    HOLVA_PRAGMA_PARSE_STATE& parse = state();
    ACF_VARIABLE_TYPE_ENUM type = acf_user_name_to_variable_type(name);
    const char* stored = nullptr;
    if (type == ACF_VARIABLE_NONE) {
        post_at_attribute(acf_is_obsolete_assignment_name(name) ? holva_msg_obsolete_attr_name(name)
                                                                : holva_msg_invalid_attr_name(name),
                          name);
    } else if (check_statement(type, name, value, &stored)) {
        append_record(type, stored);
    }
    parse.m_section = nullptr;
    parse.m_source = nullptr;
    parse.m_target = nullptr;
}

// Makes one parse state the active one for its life. Whatever way the parse
// ends, returned or thrown through, the parser's heap stack is freed and the
// previous state (null outside a parse) is active again, so nothing points
// at the caller's list or location afterwards.
class ACTIVE_PARSE
{
public:
    explicit ACTIVE_PARSE(HOLVA_PRAGMA_PARSE_STATE* parse) : m_parse(parse), m_previous(s_active_parse)
    {
        s_active_parse = parse;
    }
    ~ACTIVE_PARSE()
    {
        for (void* block : m_parse->m_stack_blocks)
            std::free(block);
        s_active_parse = m_previous;
    }
    ACTIVE_PARSE(const ACTIVE_PARSE&) = delete;
    ACTIVE_PARSE& operator=(const ACTIVE_PARSE&) = delete;

private:
    HOLVA_PRAGMA_PARSE_STATE* m_parse;
    HOLVA_PRAGMA_PARSE_STATE* m_previous;
};

void start_state(HOLVA_PRAGMA_PARSE_STATE* parse, HOLVA_STRING_TABLE* string_table, const char* text,
                 std::size_t length, std::list<HOLVA_ASGN_TYPE>* list, MSG_LOCATION_SCHEMA* location)
{
    parse->m_string_table = string_table;
    parse->m_list = list;
    parse->m_location = location != nullptr ? location->cast_to_text() : nullptr;
    parse->m_debug_pragma = cfg_is_on("holva_debug_pragma") == ZELMAR_TRUE;
    parse->m_hex_pragmas = cfg_is_on("holva_enable_hex_pragmas") == ZELMAR_TRUE;
    parse->m_input = text;
    parse->m_input_length = length;
    parse->m_input_fails_at = s_fail_next_input_after;
    s_fail_next_input_after = SIZE_MAX;
}

} // namespace

HOLVA_PRAGMA_PARSE_STATE* holva_pragma_active_parse()
{
    return s_active_parse;
}

void holva_pragma_post_parse_error(const HOLVA_PRAGMA_PARSE_STATE& parse)
{
    holva_post_message_at_column(holva_msg_parsing_error(current_token(parse).c_str(), parse.m_column),
                                 parse.m_location, parse.m_column, current_token(parse).c_str());
}

void holva_pragma_fail_next_input_after(std::size_t bytes)
{
    s_fail_next_input_after = bytes;
}

int holva_pragma_parse(HOLVA_STRING_TABLE* string_table, const char* text, std::list<HOLVA_ASGN_TYPE>* list,
                       MSG_LOCATION_SCHEMA* location)
{
    HOLVA_ASSERT(string_table != 0);
    HOLVA_ASSERT(text != 0);
    HOLVA_ASSERT(list != 0);
    // Bounded, so a text too long for the scanner is not even read through.
    std::size_t length = strnlen(text, HOLVA_PRAGMA_MAX_TEXT_LENGTH + 1);
    HOLVA_PRAGMA_PARSE_STATE parse;
    start_state(&parse, string_table, text, length, list, location);
    ACTIVE_PARSE active(&parse);
    if (length > HOLVA_PRAGMA_MAX_TEXT_LENGTH) {
        holva_pragma_post_parse_error(parse);
        return 1;
    }
    holva_yyFlexLexer lexer(nullptr, nullptr);
    return holva_yyparse(&lexer);
}

bool holva_parse_internal_option(HOLVA_STRING_TABLE* table, const char* text, std::list<HOLVA_ASGN_TYPE>* list,
                                 MSG_LOCATION_SCHEMA* location)
{
    int result;
    try {
        result = holva_pragma_parse(table, text, list, location);
    } catch (...) {
        // An exception ends the parse like a failure: no partial records.
        if (list != nullptr)
            list->clear();
        throw;
    }
    if (result != 0)
        list->clear();
    return result == 0;
}
