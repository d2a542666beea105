#pragma once
// CACFDictionary lives with its sibling wrappers.
#include "CACFObjects.h"
