// The library's system table and the registration of each area, in the order library.cpp calls
// them.
#pragma once

#include "system.h"

// The library's system table (system.cpp).
extern FontsSystem gSystem;

// families.cpp: the font family, iterator and font classes, and the two global methods.
void RegisterFontClasses();
void RegisterFontGlobals();
// activation.cpp
void RegisterFolderItemMethods();
