// Records and helpers the icon library's areas share with its registration.
#pragma once

#include "rb.h"

namespace icons {

extern REALclassDefinition iconClass;
extern REALclassDefinition iconFamilyClass;
extern REALclassDefinition folderItemExtension;

// The operations without an icon service on Windows mark their own object this way.
template <class Fields>
void MarkUnsupported(const REALclassDefinition &cls, REALobject self) {
    if (self) InstanceData<Fields>(cls, self)->lastError = -1;
}

}  // namespace icons
