// Registration of the font family, iterator and font classes and of the two global methods.
#pragma once

#include "system.h"

// The library's system table (system.cpp).
extern FontsSystem gSystem;

void RegisterFontClasses();
void RegisterFontGlobals();
