#include "assistant/AssistantPart.h"
