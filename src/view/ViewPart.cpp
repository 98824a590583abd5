#include "view/ViewPart.h"
