// What the library's registration needs from its areas: the class records and the global functions.
#pragma once

#include "records.h"

extern REALclassDefinition gDoublePointClass;
extern REALclassDefinition gDoubleRectClass;
extern REALclassDefinition gIntegerPointClass;
extern REALclassDefinition gIntegerRectClass;
extern REALclassDefinition gWindowExtension;

REALobject MakeIntegerRectZRK(int32_t left, int32_t top, int32_t width, int32_t height);
REALobject MakeIntegerPointZRK(int32_t x, int32_t y);
REALobject MakeDoubleRectZRK(double left, double top, double width, double height);
REALobject MakeDoublePointZRK(double x, double y);
void UseZRKRectPlugin();
int32_t MacZoomRectZRK(REALobject fromRect, REALobject toRect, int32_t steps, int32_t zoomAcceleration);
REALobject GetAvailableWindowPositioningBoundsZRK();
