#include "shell/report.h"

#include "core/console.h"

void PrintError(const Error& error) {
  if (!error.faultyLine.empty()) {
    PrintFileText(error.faultyLine);
    PrintLineEnd();
  }
  // The file name may come from a file (the settings name the WAD), so it
  // is printed as file text. A part left empty may point at no text at
  // all, so it is not printed.
  const ConsoleLine line = ConsoleLineOf(error);
  if (!line.lead.empty()) PrintText(line.lead);
  if (!line.file.empty()) PrintFileText(line.file);
  if (!line.tail.empty()) PrintText(line.tail);
  PrintLineEnd();
}
