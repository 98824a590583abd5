#include "summon/SummonPart.h"
