// Registration of the standard alert class, and the system table it calls through.
#pragma once

#include "system.h"

extern MenusSystem gSystem;

void RegisterStandardAlert();
