// The DNSLookupZRK class as the look-ups see it.
#pragma once

#include "hostinterface.h"

#include <winsock.h>

#include "system.h"

// The library's system table (system.cpp).
extern LookupSystem gSystem;

extern REALclassDefinition gDNSLookupClass;

// A new DNSLookupZRK holding copies of everything in `answer`; nil for no answer.
REALobject DNSLookupFromAnswer(const hostent *answer);
