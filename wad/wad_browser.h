// The Wads command: list the WAD's entries or view their pictures.
#pragma once

void WadsCommand();
void ListWadEntries();
void ViewWadEntries();
