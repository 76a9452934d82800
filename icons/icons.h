// Records and helpers the icon library's areas share with its registration.
#pragma once

#include "records.h"
#include "system.h"

extern REALclassDefinition gIconClass;
extern REALclassDefinition gIconFamilyClass;
extern REALclassDefinition gFolderItemExtension;

// The library's system table (system.cpp).
extern IconsSystem gSystem;

// The operations without an icon service on Windows mark their own object this way.
template <class Fields> void MarkUnsupported(const REALclassDefinition &cls, REALobject self) {
    if (self) InstanceData<Fields>(cls, self)->lastError = -1;
}
