// MixerLibrary: dlopen of SDL_mixer by its run-time name, then one dlsym per
// function; a missing function counts as no library.
#include "audio/MixerLibrary.h"

#include <dlfcn.h>

#include <optional>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool find(void* handle, const char* name, Function& out) {
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    WF_LOG_WARN("audio", "%s has no %s; no sound", kLibraryName, name);
    return false;
  }
  // POSIX guarantees a data pointer from dlsym converts to the function's type.
  out = reinterpret_cast<Function>(symbol);
  return true;
}

std::optional<MixerLibrary> load() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    WF_LOG_WARN("audio", "cannot load %s (%s); no sound", kLibraryName, why ? why : "?");
    return std::nullopt;
  }
  MixerLibrary m{};
  const bool all =
      find(handle, "Mix_Init", m.Init) && find(handle, "Mix_Quit", m.Quit) &&
      find(handle, "Mix_OpenAudio", m.OpenAudio) && find(handle, "Mix_CloseAudio", m.CloseAudio) &&
      find(handle, "Mix_AllocateChannels", m.AllocateChannels) && find(handle, "Mix_LoadMUS", m.LoadMUS) &&
      find(handle, "Mix_FreeMusic", m.FreeMusic) && find(handle, "Mix_LoadWAV", m.LoadWAV) &&
      find(handle, "Mix_FreeChunk", m.FreeChunk) && find(handle, "Mix_PlayMusic", m.PlayMusic) &&
      find(handle, "Mix_HaltMusic", m.HaltMusic) && find(handle, "Mix_PauseMusic", m.PauseMusic) &&
      find(handle, "Mix_ResumeMusic", m.ResumeMusic) && find(handle, "Mix_PlayingMusic", m.PlayingMusic) &&
      find(handle, "Mix_VolumeMusic", m.VolumeMusic) && find(handle, "Mix_PlayChannel", m.PlayChannel) &&
      find(handle, "Mix_HaltChannel", m.HaltChannel) && find(handle, "Mix_Pause", m.Pause) &&
      find(handle, "Mix_Resume", m.Resume) && find(handle, "Mix_Paused", m.Paused) &&
      find(handle, "Mix_Playing", m.Playing) && find(handle, "Mix_Volume", m.Volume);
  // The library stays loaded for the process: its mixer thread may still run.
  if (!all) return std::nullopt;
  return m;
}

}  // namespace

const MixerLibrary* mixerLibrary() {
  static const std::optional<MixerLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace engine
