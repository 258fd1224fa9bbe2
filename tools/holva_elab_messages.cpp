#include "holva_elab_messages.h"

#include <memory>

namespace {

struct MESSAGE
{
    int number;
    MSG_POST_TYPE severity;
    const char* pattern;  // text and "/" identifier, as the message service takes it
};

constexpr MSG_POST_TYPE ERROR_SEVERITY = MSG_POST_TYPE_ERROR;
constexpr MSG_POST_TYPE WARNING_SEVERITY = MSG_POST_TYPE_WARNING;

const MESSAGE messages[] = {
#define HOLVA_TOOL_MESSAGE(number, severity, identifier, pattern) {number, severity##_SEVERITY, pattern "/" #identifier},
#include "holva_messages.def"
};
constexpr int message_count = static_cast<int>(sizeof(messages) / sizeof(messages[0]));

struct REGISTRATION
{
    int ids[message_count];
    MSG_POST_TYPE types[message_count];
    REGISTRATION()
    {
        for (int i = 0; i < message_count; ++i) {
            ids[i] = messages[i].number;
            types[i] = messages[i].severity;
        }
    }
};
const REGISTRATION registration;
const MSG_ID_REGISTRAR registrar(registration.ids, registration.types, message_count);

}  // namespace

MSG_POST* holva_elab_message(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args,
                             const HOLVA_ELAB_SOURCE& where)
{
    const MESSAGE* row = messages;
    while (row != messages + message_count && row->number != id)
        ++row;
    std::unique_ptr<MSG_POST> message;
    if (row == messages + message_count || row->severity == MSG_POST_TYPE_ERROR)
        message.reset(new MSG_E(nullptr));
    else
        message.reset(new MSG_W(nullptr));
    message->fill_args(row != messages + message_count ? row->pattern : "%1!s!", args);
    message->set_id(id);
    if (!where.file.empty()) {
        const MSG_TEXT_LOCATION_SCHEMA location(where.file, where.line, where.column);  // the message copies it
        message->add_location(where.file, &location, "", "");
    }
    return message.release();
}

void holva_elab_post(HOLVA_ELAB_MESSAGE_ENUM id, std::initializer_list<MSG_ARG> args, const HOLVA_ELAB_SOURCE& where)
{
    std::unique_ptr<MSG_POST> message(holva_elab_message(id, args, where));
    message->post();
}
