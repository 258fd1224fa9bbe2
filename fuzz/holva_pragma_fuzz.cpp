// Any attribute text must end in records or in messages, never in a crash:
// a parse through the elaboration context that fails posts exactly one
// 271004, as its last message, and leaves the list empty; one that succeeds
// posts no 271004 and yields only complete records of interned texts. With
// one switch set, the same text is then registered as an instance's
// attribute, whose records each carry their own location. The first byte
// picks the switches and the kind of location; the rest, up to a zero byte,
// is the text.
#include "holva_pragma_parser.h"

#include "holva_elab_info_core.h"
#include "holva_front_end.h"
#include "holva_messages.h"
#include "holva_string_table.h"

#include "holva_host/cfg.h"
#include "holva_host/msg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Interned texts come back as the same pointer.
void check_interned(HOLVA_STRING_TABLE* table, const char* text)
{
    if (text != nullptr)
        check(table->find_string(text, std::strlen(text)) == text);
}

void check_messages(bool ok, size_t text_length)
{
    const std::vector<MSG_LOG_ENTRY>& log = msg_log();
    size_t parse_errors = 0;
    for (const MSG_LOG_ENTRY& entry : log) {
        check(entry.number >= EHOLVA_INVALID_ATTR_NAME && entry.number <= EHOLVA_INVALID_ENTITY_ASGN);
        check(entry.number != EHOLVA_FULLY_SPECIFIED && entry.number != EHOLVA_INCOMPLETE_PT2PT);
        check(entry.context.size() <= text_length && entry.context.find('\0') == std::string::npos);
        if (entry.number == EHOLVA_PARSING_ERROR) {
            ++parse_errors;
            if (entry.location_kind == MSG_LOG_LOCATION_TEXT)
                check(entry.column >= 1 && static_cast<size_t>(entry.column) <= text_length + 1);
        }
    }
    check(parse_errors == (ok ? 0u : 1u));
    if (!ok)
        check(log.back().number == EHOLVA_PARSING_ERROR);
}

void check_records(HOLVA_STRING_TABLE* table, const std::list<HOLVA_ASGN_TYPE>& list)
{
    for (const HOLVA_ASGN_TYPE& record : list) {
        check(record.type != ACF_VARIABLE_NONE && record.value != nullptr && !record.location);
        check_interned(table, record.section);
        check_interned(table, record.source);
        check_interned(table, record.target);
        check_interned(table, record.value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Names pile up in the table; start a fresh one now and then.
    static std::unique_ptr<HOLVA_STRING_TABLE> table;
    static HOLVA_ELAB_INFO_CORE context;
    static unsigned runs = 0;
    if (runs++ % 20000 == 0) {
        table.reset(new HOLVA_STRING_TABLE());
        context.initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, table.get(), nullptr, nullptr,
                           nullptr);
    }
    msg_set_echo(false);
    msg_clear_log();
    msg_clear_debug_log();

    unsigned flags = size > 0 ? data[0] : 0;
    std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    cfg_set("holva_enable_hex_pragmas", (flags & 1) != 0);
    cfg_set("holva_debug_pragma", (flags & 2) != 0);
    msg_set_debug_level("HOLVA", (flags & 2) != 0 ? 2 : 0);
    MSG_TEXT_LOCATION_SCHEMA text_location("fuzz.v", 3, 0);
    MSG_OBJECT_LOCATION_SCHEMA object_location("u1|q");
    MSG_LOCATION_SCHEMA* location = (flags & 4) != 0 ? static_cast<MSG_LOCATION_SCHEMA*>(&object_location)
                                                      : static_cast<MSG_LOCATION_SCHEMA*>(&text_location);

    std::list<HOLVA_ASGN_TYPE> list(1);
    bool ok = context.parse_internal_option(text.c_str(), &list, location);
    check(holva_pragma_active_parse() == nullptr);
    check(ok ? !list.empty() : list.empty());
    if (ok)
        list.pop_front();
    check_records(table.get(), list);
    check_messages(ok, std::strlen(text.c_str()));

    if ((flags & 8) != 0) {
        std::list<HOLVA_ASGN_TYPE> out(1);
        bool registered = context.register_instance_internal_option("u1", text.c_str(), location->clone(), &out);
        check(!registered || ok);
        // A failed parse leaves the caller's list alone; otherwise it holds
        // the new records only, each with a target and its own location.
        check(ok || out.size() == 1);
        if (ok) {
            check(out.size() == list.size());
            for (const HOLVA_ASGN_TYPE& record : out)
                check(record.target != nullptr && record.location && record.location.get() != location);
        }
    }
    return 0;
}
