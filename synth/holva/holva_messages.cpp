// Turns the library's rows of the message table into message objects and posts them.
// holva_msg_build looks up a number's row, picks the message kind by the row's severity, fills the
// row's pattern with the arguments and stamps the number; each named builder only hands its own
// arguments to it. The posting routines take ownership of a built message, attach a location when
// there is one, and post it; the column variant first makes a shifted copy of a text location. The
// debug routines pass straight through to the host's message service.
#define HOLVA_SOURCE_STEM "holva_messages"
#include "holva_messages.h"
#include "holva_internal_error.h"
#include "holva_saturate.h"
#include "holva_message_rows.h"

#include "holva_host/msg.h"

#include <memory>

namespace {

// The library's rows of the message table, in table order (the order of
// registration).
const HOLVA_MESSAGE_ROW messages[] = {
#define HOLVA_LIBRARY_MESSAGE HOLVA_MESSAGE_ROW_OF
#include "holva_messages.def"
};
// One row per builder below, 271000 through 271013; a row added to or removed from the .def file
// without a matching change here stops the build.
static_assert(sizeof(messages) / sizeof(messages[0]) == 14, "fourteen registered messages");

// Lives from library load to unload, so the numbers are accepted by set_id
// for as long as any code of the library can post them.
const HOLVA_MESSAGE_TABLE table(messages);

} // namespace

MSG_POST* holva_msg_build(HOLVA_MSG_ID_ENUM id, std::initializer_list<MSG_ARG> args)
{
    const HOLVA_MESSAGE_ROW* row = table.find(id);
    // A number with no row is an internal error, and report never returns, so row is not null
    // below.
    HOLVA_ASSERT(row != nullptr);
    // Held in a unique_ptr so the message is deleted if fill_args or set_id throws.
    std::unique_ptr<MSG_POST> msg;
    // Any severity other than warning is built as an error.
    if (row->severity == MSG_POST_TYPE_WARNING) {
        // The suppressed case returns before fill_args and set_id, so the null message carries
        // neither.
        if (MSG_INDEX::get_default_index()->is_suppressed(id))
            return new MSG_W_NULL();
        msg.reset(new MSG_W(nullptr));
    } else {
        msg.reset(new MSG_E(nullptr));
    }
    msg->fill_args(row->pattern, args);
    msg->set_id(id);
    return msg.release();
}

void holva_debug(const std::string& text)
{
    // The text goes in as the argument of "%s", so a percent sign in it prints as written instead
    // of being read as a format directive.
    msg_local_vdebug("HOLVA", 2, "%s", text.c_str());
}

bool holva_debug_enabled()
{
    // Same channel and level as holva_debug, so the answer matches whether its traces would show.
    return MSG_D::debug_messages_enabled("HOLVA", 2);
}

MSG_POST* holva_msg_invalid_attr_name(const char* name)
{
    return holva_msg_build(EHOLVA_INVALID_ATTR_NAME, {name});
}

MSG_POST* holva_msg_obsolete_attr_name(const char* name)
{
    return holva_msg_build(WHOLVA_OBSOLETE_ATTR_NAME, {name});
}

MSG_POST* holva_msg_invalid_attr_value(const char* value, const char* name)
{
    return holva_msg_build(EHOLVA_INVALID_ATTR_VALUE, {value, name});
}

MSG_POST* holva_msg_invalid_attr_section(const char* section, const char* name)
{
    return holva_msg_build(EHOLVA_INVALID_ATTR_SECTION, {section, name});
}

MSG_POST* holva_msg_parsing_error(const char* token, int column)
{
    // The column goes in as an int argument after the token text.
    return holva_msg_build(EHOLVA_PARSING_ERROR, {token, column});
}

MSG_POST* holva_msg_fully_specified(const char* source, const char* target)
{
    return holva_msg_build(EHOLVA_FULLY_SPECIFIED, {source, target});
}

MSG_POST* holva_msg_incomplete_pt2pt()
{
    return holva_msg_build(EHOLVA_INCOMPLETE_PT2PT, {});
}

MSG_POST* holva_msg_multi_asgn_source(const char* source)
{
    return holva_msg_build(EHOLVA_MULTI_ASGN_SOURCE, {source});
}

MSG_POST* holva_msg_multi_asgn_target(const char* target)
{
    return holva_msg_build(EHOLVA_MULTI_ASGN_TARGET, {target});
}

MSG_POST* holva_msg_multi_asgn_section(const char* section)
{
    return holva_msg_build(EHOLVA_MULTI_ASGN_SECTION, {section});
}

MSG_POST* holva_msg_bad_attr_value(const char* token)
{
    return holva_msg_build(EHOLVA_BAD_ATTR_VALUE, {token});
}

MSG_POST* holva_msg_invalid_entity_asgn(const char* name)
{
    return holva_msg_build(EHOLVA_INVALID_ENTITY_ASGN, {name});
}

MSG_POST* holva_msg_bad_zelmar_attribute(const char* text)
{
    return holva_msg_build(EHOLVA_BAD_ZELMAR_ATTRIBUTE, {text});
}

MSG_POST* holva_msg_bad_inst_zelmar_attribute(const char* text, const char* instance)
{
    return holva_msg_build(EHOLVA_BAD_INST_ZELMAR_ATTRIBUTE, {text, instance});
}

void holva_post_message(MSG_POST* msg, const MSG_LOCATION_SCHEMA* location, const char* context)
{
    std::unique_ptr<MSG_POST> owned(msg);
    if (!owned)
        return;
    if (location != nullptr)
        owned->add_location(location->get_unmodified_source().get_string(), location, "", context ? context : "");
    owned->post();
}

void holva_post_message_at_column(MSG_POST* msg, const MSG_TEXT_LOCATION_SCHEMA* parse_location,
                                  int column_counter, const char* context)
{
    std::unique_ptr<MSG_POST> owned(msg);
    std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> adjusted;
    if (parse_location != nullptr) {
        // The caller's column can be anything; keep the sum inside an int
        // rather than let it wrap.
        const int column = saturate(static_cast<int64_t>(parse_location->get_column()) + column_counter);
        // Source file and line come from parse_location unchanged; only the column moves. Example:
        // column 5 with a counter of 3 gives column 8, while INT_MAX plus 1 stops at INT_MAX.
        adjusted.reset(new MSG_TEXT_LOCATION_SCHEMA(parse_location->get_unmodified_source().get_string(),
                                                    parse_location->get_line(), column));
    }
    // Posted before the temporary location goes: the message keeps its own
    // copy, and the temporary is deleted on the way out.
    holva_post_message(owned.release(), adjusted.get(), context);
}
