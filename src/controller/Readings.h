#pragma once

#include "commands/readings/ReadingList.h"

class CommandsPart;

// The program's reading list, filled here where every reader is seen: tile
// matching, quick answer, settings pane, typed command, row-visibility plan,
// assistant request, and the spoken new row and open commands, each reader
// from the folder of what it reads for.
// A new reading is its reader's own file and one line here.
ReadingList standardReadings(CommandsPart& part);
