#include "shell/report.h"

#include "core/console.h"

void PrintError(const Error& error) {
  switch (error.kind) {
    // The file name may come from a file (the settings name the WAD), so it
    // is printed as file text.
    case ErrorKind::Open:
      PrintOpenError(error.file);
      return;
    case ErrorKind::Read:
      PrintReadError(error.file);
      return;
    case ErrorKind::Write:
      PrintWriteError(error.file);
      return;
    case ErrorKind::Format:
    case ErrorKind::Syntax:
      break;
  }
  if (!error.faultyLine.empty()) {
    PrintFileText(error.faultyLine);
    PrintLineEnd();
  }
  PrintLine(error.message);
}
