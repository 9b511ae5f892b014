// Start-up's reading of the settings, the WAD directory and the catalogues.
// Nothing here prints: see startup_data.h.
#include "shell/startup_data.h"

#include <cstdint>
#include <optional>

#include "platform/file.h"
#include "shell/settings.h"

namespace {

// A compiled file older than its definition file predates the last edit of
// the definitions. Without a definition file beside it (or with something
// there that is not a regular file) it is never out of date.
bool IsOutOfDate(const CatalogueFiles& files) {
  const std::optional<int64_t> compiled = platform::ModificationTime(files.compiledFile);
  const std::optional<int64_t> defined = platform::ModificationTime(files.definitionFile);
  return compiled && defined && *compiled < *defined;
}

void Begin(StartupLoad& load, StartupStep step, size_t catalogue = 0) {
  load.events.push_back({step, catalogue, std::nullopt});
}

void Report(StartupLoad& load, Error error) {
  const StartupEvent& begun = load.events.back();
  load.events.push_back({begun.step, begun.catalogue, std::move(error)});
}

// Reads the compiled catalogue, or compiles the definition file and writes
// the compiled one (a failed write is reported and passed over); none, with
// `failure` set, when neither gives a catalogue. An out-of-date compiled
// file is passed over as if it could not be opened.
std::unique_ptr<ObjectCatalogue> ObtainCatalogue(StartupLoad& load, size_t index,
                                                 const WadDirectory& wad) {
  const CatalogueFiles& files = kCatalogueFiles[index];
  Begin(load, StartupStep::ReadCatalogue, index);
  if (IsOutOfDate(files)) {
    Report(load, OpenError(files.compiledFile));
  } else {
    Result<std::unique_ptr<ObjectCatalogue>> read = ReadCatalogue(files.compiledFile);
    if (!read) Report(load, read.error());
    if (read && *read) return std::move(*read);
  }
  Begin(load, StartupStep::CompileDefinitions, index);
  Result<std::unique_ptr<ObjectCatalogue>> compiled = CompileDefinitions(files.definitionFile, wad);
  if (!compiled) {
    Report(load, compiled.error());
    load.failure = compiled.error();
    return nullptr;
  }
  if (!*compiled) {
    // No message of its own: the file merely defines nothing.
    load.failure = FormatError(files.definitionFile, "defines no object");
    return nullptr;
  }
  if (Result<void> written = WriteCatalogue(files.compiledFile, compiled->get()); !written)
    Report(load, written.error());
  return std::move(*compiled);
}

} // namespace

StartupLoad LoadStartupData() {
  StartupLoad load;
  StartupData& data = load.data;
  Begin(load, StartupStep::ReadSettings);
  SettingsRead settings = ReadSettings();
  data.options = std::move(settings.options);
  if (settings.problem) Report(load, std::move(*settings.problem));

  Begin(load, StartupStep::ReadWad);
  Result<std::unique_ptr<WadDirectory>> wad = ReadWadDirectory(data.options.WadFilename.c_str());
  if (!wad) {
    Report(load, wad.error());
    load.failure = wad.error();
    return load;
  }
  data.wadDirectory = std::move(*wad);
  std::unique_ptr<ObjectCatalogue> StartupData::*const members[] = {
      &StartupData::wallCatalogue, &StartupData::spriteCatalogue, &StartupData::infoCatalogue};
  for (size_t k = 0; k < kCatalogueFiles.size(); ++k) {
    data.*members[k] = ObtainCatalogue(load, k, *data.wadDirectory);
    if (load.failure) return load;
  }
  return load;
}
