// Quillmere conversion library: turns one SVG into the three Android
// vector drawables of an adaptive launcher icon. No Qt in here.
#pragma once

#include "quillmere/AndroidResources.h"
#include "quillmere/Colors.h"
#include "quillmere/Conversion.h"
#include "quillmere/ConvertErrors.h"
#include "quillmere/Files.h"
