// Loading the SDL library and looking up its functions.
#include "platform/host/host_sdl_library.h"

#include <dlfcn.h>

#include "platform/host/host_internal.h"

namespace platform::host {

namespace {

// Opens SDL with dlopen and has Resolve fill a table of its functions by name; LoadSdl must
// succeed before anything is called through sdl.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error) {
  // Clears any older error, so the dlerror() below can only report this lookup.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : std::string(name) + " not found";
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

} // namespace

constinit SdlApi sdl{};

bool LoadSdl(std::string& error) {
  if (SdlLoaded()) return true;
  void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : std::string(kSdlLibrary) + " could not be loaded";
    return false;
  }
  // Filled locally and copied to sdl only when complete: SdlLoaded() tests just the handle, so a
  // half-filled table would pass for a loaded one.
  SdlApi api{};
  api.handle = handle;
#define VEXLAN_SDL_RESOLVE(name)                         \
  if (!Resolve(handle, "SDL_" #name, api.name, error)) { \
    dlclose(handle);                                     \
    return false;                                        \
  }
  VEXLAN_SDL_FUNCTIONS(VEXLAN_SDL_RESOLVE)
#undef VEXLAN_SDL_RESOLVE
  sdl = api;
  return true;
}

void* SdlFunction(const char* name) {
  std::string error;
  // Looks the name up in the library itself, so functions outside the table are found too; the
  // error text is dropped.
  return LoadSdl(error) ? dlsym(sdl.handle, name) : nullptr;
}

} // namespace platform::host
