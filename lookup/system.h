// The name service calls behind the look-ups, replaceable so that failures and unusual answers
// can be played without asking a real name server.
#pragma once

#include "hostinterface.h"

#include <winsock.h>

struct LookupSystem {
    hostent *(WINAPI *gethostbyname)(const char *name);
    hostent *(WINAPI *gethostbyaddr)(const char *address, int length, int type);
};
