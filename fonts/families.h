// Registration of the font family, iterator and font classes and of the two global methods.
#pragma once

void RegisterFontClasses();
void RegisterFontGlobals();
