#include "holva_messages.h"

#include "holva_host/msg.h"

void holva_debug(const std::string& text)
{
    msg_local_vdebug("HOLVA", 2, "%s", text.c_str());
}

bool holva_debug_enabled()
{
    return MSG_D::debug_messages_enabled("HOLVA", 2);
}
