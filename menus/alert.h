// Registration of the standard alert class.
#pragma once

void RegisterStandardAlert();
