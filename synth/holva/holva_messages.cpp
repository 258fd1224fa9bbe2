#include "holva_messages.h"
#include "holva_saturate.h"

#include "holva_host/msg.h"

#include <memory>

namespace {

// Table order is registration order; only 271001 is a warning.
const int message_ids[] = {
    EHOLVA_INVALID_ATTR_NAME,    WHOLVA_OBSOLETE_ATTR_NAME,   EHOLVA_INVALID_ATTR_VALUE,
    EHOLVA_INVALID_ATTR_SECTION, EHOLVA_PARSING_ERROR,        EHOLVA_FULLY_SPECIFIED,
    EHOLVA_INCOMPLETE_PT2PT,     EHOLVA_MULTI_ASGN_SOURCE,    EHOLVA_MULTI_ASGN_TARGET,
    EHOLVA_MULTI_ASGN_SECTION,   EHOLVA_BAD_ATTR_VALUE,       EHOLVA_INVALID_ENTITY_ASGN,
    EHOLVA_BAD_ZELMAR_ATTRIBUTE, EHOLVA_BAD_INST_ZELMAR_ATTRIBUTE,
};
const MSG_POST_TYPE message_post_types[] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,   MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,   MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
};
static_assert(sizeof(message_ids) / sizeof(message_ids[0]) == 14, "fourteen registered messages");
static_assert(sizeof(message_post_types) == 14 * sizeof(MSG_POST_TYPE), "one post type per message");

// Lives from library load to unload, so the numbers are accepted by set_id
// for as long as any code of the library can post them.
const MSG_ID_REGISTRAR message_registrar(message_ids, message_post_types, 14);

MSG_POST* new_error(const char* pattern, int id, std::initializer_list<MSG_ARG> args)
{
    std::unique_ptr<MSG_POST> msg(new MSG_E(nullptr));
    msg->fill_args(pattern, args);
    msg->set_id(id);
    return msg.release();
}

} // namespace

void holva_debug(const std::string& text)
{
    msg_local_vdebug("HOLVA", 2, "%s", text.c_str());
}

bool holva_debug_enabled()
{
    return MSG_D::debug_messages_enabled("HOLVA", 2);
}

MSG_POST* holva_msg_invalid_attr_name(const char* name)
{
    return new_error("Can't process assignment. Attribute name \"%1!s!\" is illegal -- use a legal attribute for "
                     "assignment in ZELMAR_ATTRIBUTE assignment./EHOLVA_INVALID_ATTR_NAME",
                     EHOLVA_INVALID_ATTR_NAME, {name});
}

MSG_POST* holva_msg_obsolete_attr_name(const char* name)
{
    if (MSG_INDEX::get_default_index()->is_suppressed(WHOLVA_OBSOLETE_ATTR_NAME))
        return new MSG_W_NULL();
    std::unique_ptr<MSG_POST> msg(new MSG_W(nullptr));
    msg->fill_args("Ignored obsolete assignment \"%1!s!\" in zelmar_attribute/WHOLVA_OBSOLETE_ATTR_NAME", {name});
    msg->set_id(WHOLVA_OBSOLETE_ATTR_NAME);
    return msg.release();
}

MSG_POST* holva_msg_invalid_attr_value(const char* value, const char* name)
{
    return new_error("Can't process assignment. Attribute value \"%1!s!\" for attribute \"%2!s!\" is illegal -- use "
                     "a legal attribute value for assignment in ZELMAR_ATTRIBUTE assignment./EHOLVA_INVALID_ATTR_VALUE",
                     EHOLVA_INVALID_ATTR_VALUE, {value, name});
}

MSG_POST* holva_msg_invalid_attr_section(const char* section, const char* name)
{
    return new_error("Can't process assignment. Attribute section \"%1!s!\" for attribute \"%2!s!\" is illegal -- "
                     "use a legal attribute section for assignment in ZELMAR_ATTRIBUTE "
                     "assignment./EHOLVA_INVALID_ATTR_SECTION",
                     EHOLVA_INVALID_ATTR_SECTION, {section, name});
}

MSG_POST* holva_msg_parsing_error(const char* token, int column)
{
    return new_error("Can't process assignment. Attribute format is illegal -- parsing error %1!s! (line %2!d!). Use "
                     "legal format for ZELMAR_ATTRIBUTE assignment./EHOLVA_PARSING_ERROR",
                     EHOLVA_PARSING_ERROR, {token, column});
}

MSG_POST* holva_msg_fully_specified(const char* source, const char* target)
{
    return new_error("Can't create assignment -- source \"%1!s!\" and destination \"%2!s!\" already specified for "
                     "point-to-point assignment/EHOLVA_FULLY_SPECIFIED",
                     EHOLVA_FULLY_SPECIFIED, {source, target});
}

MSG_POST* holva_msg_incomplete_pt2pt()
{
    return new_error("Can't create assignment -- point-to-point assignment does not contain both source and "
                     "destination values/EHOLVA_INCOMPLETE_PT2PT",
                     EHOLVA_INCOMPLETE_PT2PT, {});
}

MSG_POST* holva_msg_multi_asgn_source(const char* source)
{
    return new_error("Can't process assignment. Attribute format is illegal -- multiple source values \"%1!s!\" "
                     "specified for assignment using '-from' option. Use legal format for ZELMAR_ATTRIBUTE "
                     "assignment./EHOLVA_MULTI_ASGN_SOURCE",
                     EHOLVA_MULTI_ASGN_SOURCE, {source});
}

MSG_POST* holva_msg_multi_asgn_target(const char* target)
{
    return new_error("Can't process assignment. Attribute format is illegal -- multiple destination values \"%1!s!\" "
                     "specified for the assignment using '-to' option. Use legal format for ZELMAR_ATTRIBUTE "
                     "assignment./EHOLVA_MULTI_ASGN_TARGET",
                     EHOLVA_MULTI_ASGN_TARGET, {target});
}

MSG_POST* holva_msg_multi_asgn_section(const char* section)
{
    return new_error("Can't process assignment. Attribute format is illegal -- multiple section identifier values "
                     "\"%1!s!\" specified for the assignment using '-section_id' option. Use legal format for "
                     "ZELMAR_ATTRIBUTE assignment./EHOLVA_MULTI_ASGN_SECTION",
                     EHOLVA_MULTI_ASGN_SECTION, {section});
}

MSG_POST* holva_msg_bad_attr_value(const char* token)
{
    return new_error("Unrecognizable value %1!s! -- put the value within quotation marks/EHOLVA_BAD_ATTR_VALUE",
                     EHOLVA_BAD_ATTR_VALUE, {token});
}

MSG_POST* holva_msg_invalid_entity_asgn(const char* name)
{
    return new_error("Can't make global setting %1!s! using ZELMAR_ATTRIBUTE/EHOLVA_INVALID_ENTITY_ASGN",
                     EHOLVA_INVALID_ENTITY_ASGN, {name});
}

MSG_POST* holva_msg_bad_zelmar_attribute(const char* text)
{
    return new_error("Can't process ZELMAR_ATTRIBUTE \"%1!s!\" from design file/EHOLVA_BAD_ZELMAR_ATTRIBUTE",
                     EHOLVA_BAD_ZELMAR_ATTRIBUTE, {text});
}

MSG_POST* holva_msg_bad_inst_zelmar_attribute(const char* text, const char* instance)
{
    return new_error("Can't process ZELMAR_ATTRIBUTE \"%1!s!\" on %2!s! from design "
                     "file/EHOLVA_BAD_INST_ZELMAR_ATTRIBUTE",
                     EHOLVA_BAD_INST_ZELMAR_ATTRIBUTE, {text, instance});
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
        adjusted.reset(new MSG_TEXT_LOCATION_SCHEMA(parse_location->get_unmodified_source().get_string(),
                                                    parse_location->get_line(), column));
    }
    // Posted before the temporary location goes: the message keeps its own
    // copy, and the temporary is deleted on the way out.
    holva_post_message(owned.release(), adjusted.get(), context);
}
