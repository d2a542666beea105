#pragma once
// CACFArray lives with its sibling wrappers.
#include "CACFObjects.h"
