// The library's diagnostics: its debug routine, the registered user messages
// (numbers, patterns, one builder each) and the one way they are posted.
#pragma once

#include "holva_host/msg.h"

#include <initializer_list>
#include <string>

class MSG_LOCATION_SCHEMA;
class MSG_POST;
class MSG_TEXT_LOCATION_SCHEMA;

// Every debug trace of the library: channel "HOLVA", level 2, text formatted
// by the caller. Whether it shows is the message service's decision.
void holva_debug(const std::string& text);
// Whether a trace would show: callers on hot paths ask before formatting.
bool holva_debug_enabled();

// The registered message numbers; each enumerator is the identifier name the
// message carries after the "/" of its pattern. They, their severities and
// patterns are the library's rows of the one message table
// (holva_messages.def), registered at library load in its order.
enum HOLVA_MSG_ID_ENUM : int
{
#define HOLVA_LIBRARY_MESSAGE(number, severity, identifier, pattern) identifier = number,
#include "holva_messages.def"
};

// The message of a row of the table, built: a new MSG_E for an error; for a
// warning a new MSG_W, or a MSG_W_NULL (no arguments, no number) when the
// warning is suppressed in the default message index, so that posting it
// shows nothing. The caller owns it until it hands it to holva_post_message.
MSG_POST* holva_msg_build(HOLVA_MSG_ID_ENUM id, std::initializer_list<MSG_ARG> args);

// Builders. Each returns a new message, filled and numbered, that the caller
// owns until it hands it to holva_post_message. A null text argument shows
// as an empty string.
MSG_POST* holva_msg_invalid_attr_name(const char* name);                               // 271000
// A new MSG_W_NULL (no arguments, no number) when 271001 is suppressed in the
// default message index, so that posting it shows nothing.
MSG_POST* holva_msg_obsolete_attr_name(const char* name);                              // 271001
MSG_POST* holva_msg_invalid_attr_value(const char* value, const char* name);           // 271002
MSG_POST* holva_msg_invalid_attr_section(const char* section, const char* name);       // 271003
MSG_POST* holva_msg_parsing_error(const char* token, int column);                      // 271004
MSG_POST* holva_msg_fully_specified(const char* source, const char* target);           // 271005
MSG_POST* holva_msg_incomplete_pt2pt();                                                // 271006
MSG_POST* holva_msg_multi_asgn_source(const char* source);                             // 271007
MSG_POST* holva_msg_multi_asgn_target(const char* target);                             // 271008
MSG_POST* holva_msg_multi_asgn_section(const char* section);                           // 271009
MSG_POST* holva_msg_bad_attr_value(const char* token);                                 // 271010
MSG_POST* holva_msg_invalid_entity_asgn(const char* name);                             // 271011
MSG_POST* holva_msg_bad_zelmar_attribute(const char* text);                            // 271012
MSG_POST* holva_msg_bad_inst_zelmar_attribute(const char* text, const char* instance); // 271013

// Posts msg and deletes it. With a location, the message first gets it
// attached with the location's file name, an empty label and the context
// text; a null location posts the message without any. A null msg is
// ignored. The message is deleted even when posting throws.
void holva_post_message(MSG_POST* msg, const MSG_LOCATION_SCHEMA* location, const char* context);

// Posts msg at a position column_counter columns to the right of
// parse_location (a new text location made for this one message and deleted
// after posting); without a parse location the message goes out unlocated.
// Deletes msg like holva_post_message.
void holva_post_message_at_column(MSG_POST* msg, const MSG_TEXT_LOCATION_SCHEMA* parse_location,
                                  int column_counter, const char* context);
