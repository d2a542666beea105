#pragma once
// CACFString lives with its sibling wrappers.
#include "CACFObjects.h"
