// holva-elab's own messages: its rows of the one message table
// (holva_messages.def), registered with the message service and built from
// there like the library's.
#pragma once

#include "holva_elab_netlist.h"

#include "holva_host/msg.h"

#include <initializer_list>

enum HOLVA_ELAB_MESSAGE_ENUM : int
{
#define HOLVA_TOOL_MESSAGE(number, severity, identifier, pattern) identifier = number,
#include "holva_messages.def"
};

// The message of a row, with the location where when it has a file; the
// caller posts it (or hands it to a context) and deletes it.
MSG_POST* holva_elab_message(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args,
                             const HOLVA_ELAB_SOURCE& where = HOLVA_ELAB_SOURCE());

// Builds, posts and deletes it.
void holva_elab_post(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args,
                     const HOLVA_ELAB_SOURCE& where = HOLVA_ELAB_SOURCE());
