// Placeholders until the New and Edit commands are built.
#include "level/level_commands.h"

void NewCommand() {}
void EditCommand() {}
