#include "shell/report.h"

#include "core/console.h"

void PrintError(const Error& error) {
  if (!error.faultyLine.empty()) {
    PrintFileText(error.faultyLine);
    PrintLineEnd();
  }
  // The file name may come from a file (the settings name the WAD), so it
  // is printed as file text.
  const ConsoleLine line = ConsoleLineOf(error);
  PrintText(line.lead);
  PrintFileText(line.file);
  PrintLine(line.tail);
}
