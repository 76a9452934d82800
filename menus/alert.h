// The library's system table, which the standard alert calls through, and the registration of
// each area, in the order library.cpp calls them.
#pragma once

#include "system.h"

extern MenusSystem gSystem;

// alert.cpp
void RegisterStandardAlert();
// menus.cpp
void RegisterMenuClasses();
void RegisterMenuExtensions();
