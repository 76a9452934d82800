// The DNSLookupZRK class as the look-ups see it.
#pragma once

#include "rb.h"

#include <winsock.h>

extern REALclassDefinition gDNSLookupClass;

// A new DNSLookupZRK holding copies of everything in `answer`; nil for no answer.
REALobject DNSLookupFromAnswer(const hostent *answer);
