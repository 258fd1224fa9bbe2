/*
 * Builds holva-elab's messages from the rows of holva_messages.def, expanded into a table here,
 * and posts them through the message service.
 */
#include "holva_elab_messages.h"
#include "holva_message_rows.h"

#include <memory>

namespace {

// holva-elab's rows of the message table, registered while the program runs.
const HOLVA_MESSAGE_ROW messages[] = {
#define HOLVA_TOOL_MESSAGE HOLVA_MESSAGE_ROW_OF
#include "holva_messages.def"
};
const HOLVA_MESSAGE_TABLE table(messages);

}  // namespace

MSG_POST* holva_elab_message(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args,
                             const HOLVA_ELAB_SOURCE& where)
{
    const HOLVA_MESSAGE_ROW* row = table.find(id);
    std::unique_ptr<MSG_POST> message;
    // An id with no row is treated as an error, with a pattern that prints its first argument as
    // text.
    if (row == nullptr || row->severity == MSG_POST_TYPE_ERROR)
        message.reset(new MSG_E(nullptr));
    else
        message.reset(new MSG_W(nullptr));
    message->fill_args(row != nullptr ? row->pattern : "%1!s!", args);
    message->set_id(id);
    if (!where.file.empty()) {
        const MSG_TEXT_LOCATION_SCHEMA location(where.file, where.line, where.column);  // the message copies it
        message->add_location(where.file, &location, "", "");
    }
    // Ownership passes to the caller; holva_elab_post wraps it in a unique_ptr so it is deleted
    // after posting.
    return message.release();
}

void holva_elab_post(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args, const HOLVA_ELAB_SOURCE& where)
{
    std::unique_ptr<MSG_POST> message(holva_elab_message(id, args, where));
    message->post();
}
