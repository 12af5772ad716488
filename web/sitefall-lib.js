// Functions of emscripten's own library that SDL's audio calls from its inline scripts but
// that nothing else pulls in: they resume the page's suspended sound on the first touch or
// key, and call SDL's audio callback.
mergeInto(LibraryManager.library, {
  sitefall_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sitefall_sdl_audio_helpers: function () {},
});
