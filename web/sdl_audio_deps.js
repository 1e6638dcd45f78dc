// sdl_audio_deps.js: SDL 2.26's Web Audio code calls two runtime helpers that
// only emscripten's own SDL build would pull in; this library function
// depends on both, and the link includes it by name.
mergeInto(LibraryManager.library, {
  zorvane_sdl_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  zorvane_sdl_audio_deps: function () {},
});
