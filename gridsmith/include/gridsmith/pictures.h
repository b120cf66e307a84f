#pragma once
// Resource numbers of Gridsmith's pictures; the resource script includes this file too.

// The valve/fitting pictures 1 to 12, one after the other.
#define GRIDSMITH_VALVE_PICTURE_1 2001
