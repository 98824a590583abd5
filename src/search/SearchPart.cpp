#include "search/SearchPart.h"
