#include "foldercolors/FolderColorsPart.h"
