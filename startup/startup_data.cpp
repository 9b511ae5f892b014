// Start-up's reading of the settings, the WAD directory and the catalogues.
// Nothing here prints: see startup_data.h.
#include "startup/startup_data.h"

#include <cstdint>
#include <optional>

#include "platform/file.h"
#include "startup/settings.h"

namespace {

// A compiled file older than its definition file predates the last edit of
// the definitions. Without a definition file beside it (or with something
// there that is not a regular file) it is never out of date.
bool IsOutOfDate(const CatalogueFiles& files) {
  const std::optional<int64_t> compiled = platform::ModificationTime(files.compiledFile);
  const std::optional<int64_t> defined = platform::ModificationTime(files.definitionFile);
  return compiled && defined && *compiled < *defined;
}

void Report(StartupLoad& load, Error error) {
  const StartupEvent& begun = load.events.back();
  load.events.push_back({begun.step, begun.catalogue, std::move(error)});
}

std::unique_ptr<ObjectCatalogue>& CatalogueOf(StartupData& data, size_t index) {
  return data.catalogues[index];
}

// After catalogue `index` is in place: the next catalogue, or the end.
void NextCatalogue(StartupLoad& load, size_t index) {
  if (index + 1 < kCatalogueFiles.size()) {
    load.next = StartupEvent{StartupStep::ReadCatalogue, index + 1, std::nullopt};
  } else {
    load.next.reset();
  }
}

// Reads the compiled catalogue; an out-of-date one is passed over as if it
// could not be opened. Without a catalogue from it, the definition file is
// compiled next.
void ReadCompiled(StartupLoad& load, size_t index) {
  const CatalogueFiles& files = kCatalogueFiles[index];
  load.next = StartupEvent{StartupStep::CompileDefinitions, index, std::nullopt};
  if (IsOutOfDate(files)) {
    Report(load, OpenError(files.compiledFile));
    return;
  }
  Result<std::unique_ptr<ObjectCatalogue>> read = ReadCatalogue(files.compiledFile);
  if (!read) Report(load, read.error());
  if (read && *read) {
    CatalogueOf(load.data, index) = std::move(*read);
    NextCatalogue(load, index);
  }
}

// Compiles the definition file and writes the compiled one (a failed write
// is reported and passed over); `failure` is set when it gives no catalogue.
void Compile(StartupLoad& load, size_t index) {
  const CatalogueFiles& files = kCatalogueFiles[index];
  load.next.reset();
  Result<std::unique_ptr<ObjectCatalogue>> compiled =
      CompileDefinitions(files.definitionFile, *load.data.wadDirectory);
  if (!compiled) {
    Report(load, compiled.error());
    load.failure = compiled.error();
    return;
  }
  if (!*compiled) {
    // No message of its own: the file merely defines nothing.
    load.failure = FormatError(files.definitionFile, "defines no object");
    return;
  }
  if (Result<void> written = WriteCatalogue(files.compiledFile, compiled->get()); !written) {
    Report(load, written.error());
  }
  CatalogueOf(load.data, index) = std::move(*compiled);
  NextCatalogue(load, index);
}

} // namespace

void TakeStartupStep(StartupLoad& load) {
  if (!load.next) return;
  const StartupEvent step = *load.next;
  load.events.push_back(step);
  switch (step.step) {
    case StartupStep::ReadSettings: {
      SettingsRead settings = ReadSettings();
      load.data.options = std::move(settings.options);
      if (settings.problem) Report(load, std::move(*settings.problem));
      load.next = StartupEvent{StartupStep::ReadWad, 0, std::nullopt};
      return;
    }
    case StartupStep::ReadWad: {
      Result<std::unique_ptr<WadDirectory>> wad =
          ReadWadDirectory(load.data.options.wadFilename.c_str());
      if (!wad) {
        Report(load, wad.error());
        load.failure = wad.error();
        load.next.reset();
        return;
      }
      load.data.wadDirectory = std::move(*wad);
      load.next = StartupEvent{StartupStep::ReadCatalogue, 0, std::nullopt};
      return;
    }
    case StartupStep::ReadCatalogue:
      ReadCompiled(load, step.catalogue);
      return;
    case StartupStep::CompileDefinitions:
      Compile(load, step.catalogue);
      return;
  }
}

StartupLoad LoadStartupData() {
  StartupLoad load;
  while (load.next) TakeStartupStep(load);
  return load;
}
