// The rows of the message table (holva_messages.def) as a component holds
// them, and their registration with the message service: the library and
// holva-elab each register their own rows the same way.
#pragma once

#include "holva_host/msg.h"

#include <cstddef>
#include <vector>

// One message: its number, its severity and its pattern followed by "/" and
// its identifier, as the message service takes it.
struct HOLVA_MESSAGE_ROW
{
    int number;
    MSG_POST_TYPE severity;
    const char* pattern;
};

constexpr MSG_POST_TYPE HOLVA_MESSAGE_SEVERITY_ERROR = MSG_POST_TYPE_ERROR;
constexpr MSG_POST_TYPE HOLVA_MESSAGE_SEVERITY_WARNING = MSG_POST_TYPE_WARNING;

// A row of holva_messages.def as a HOLVA_MESSAGE_ROW initialiser: define the
// component's row macro as this one before including the table.
#define HOLVA_MESSAGE_ROW_OF(number, severity, identifier, pattern) \
    {number, HOLVA_MESSAGE_SEVERITY_##severity, pattern "/" #identifier},

// A component's rows, registered (numbers with severities) for as long as
// the object lives, and found again by number.
class HOLVA_MESSAGE_TABLE
{
public:
    template <std::size_t N>
    explicit HOLVA_MESSAGE_TABLE(const HOLVA_MESSAGE_ROW (&rows)[N])
        : m_rows(rows), m_count(N), m_registrar(numbers(rows, N).data(), severities(rows, N).data(), static_cast<int>(N))
    {
    }

    // The row of the number, or null when it is not one of these rows.
    const HOLVA_MESSAGE_ROW* find(int number) const
    {
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_rows[i].number == number)
                return &m_rows[i];
        return nullptr;
    }

private:
    static std::vector<int> numbers(const HOLVA_MESSAGE_ROW* rows, std::size_t count)
    {
        std::vector<int> result;
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(rows[i].number);
        return result;
    }
    static std::vector<MSG_POST_TYPE> severities(const HOLVA_MESSAGE_ROW* rows, std::size_t count)
    {
        std::vector<MSG_POST_TYPE> result;
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(rows[i].severity);
        return result;
    }

    const HOLVA_MESSAGE_ROW* m_rows;
    std::size_t m_count;
    MSG_ID_REGISTRAR m_registrar;  // copies the numbers it registers
};
