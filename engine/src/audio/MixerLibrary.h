// MixerLibrary: SDL_mixer's functions, looked up when the sound device first
// opens. The game binary does not link the library: a run that never opens
// a device (headless, tests) never loads it and the decoder libraries it
// brings, and a windowed start loads it only after its first frame.
#pragma once

#include <SDL_mixer.h>

namespace engine {

struct MixerLibrary {
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_LoadMUS) LoadMUS;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_LoadWAV) LoadWAV;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_PauseMusic) PauseMusic;
  decltype(&Mix_ResumeMusic) ResumeMusic;
  decltype(&Mix_PlayingMusic) PlayingMusic;
  decltype(&Mix_VolumeMusic) VolumeMusic;
  decltype(&Mix_PlayChannel) PlayChannel;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Pause) Pause;
  decltype(&Mix_Resume) Resume;
  decltype(&Mix_Paused) Paused;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_Volume) Volume;
};

// The library's functions, loaded on the first call; null (with a warning
// naming the library and the reason, once) when it cannot be loaded.
const MixerLibrary* mixerLibrary();

}  // namespace engine
