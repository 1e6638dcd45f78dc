// device_pixels.js: the page draws at most 2 device pixels per CSS pixel. A
// phone of 3x density would fill 2532x1170 pixels a frame, which weak phone
// GPUs cannot keep at 60 fps, and 2x is as sharp as the eye can tell at arm's
// length. SDL sizes its canvas by this function.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    const ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2);
  },
});
