#include "commands/CommandsPart.h"
