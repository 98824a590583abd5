#include "rows/RowEditingPart.h"
