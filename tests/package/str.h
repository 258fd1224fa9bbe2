// The consumer's own str.h: a name as common as this must never collide with
// a header of the installed package.
#pragma once

inline const char* consumer_greeting()
{
    return "consumer";
}
