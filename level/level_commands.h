// The shell commands that work on level files.
#pragma once

void OpenCommand();  // OPEn
void BuiltCommand(); // Built
void NewCommand();   // New
void EditCommand();  // Edit
