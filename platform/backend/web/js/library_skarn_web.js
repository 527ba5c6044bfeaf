// The browser calls of the web platform (platform/backend/web and platform/core/Application.cpp).
mergeInto(LibraryManager.library, {
  // The page's localStorage, or, where there is none (node, a browser that refuses it), a map that lives
  // as long as the page: the game then plays with a record that is not kept.
  $SkarnStorage: {
    fallback: null,
    store: function () {
      try {
        if (typeof localStorage !== 'undefined' && localStorage !== null) return localStorage;
      } catch (e) {
        // A page whose storage is blocked throws on the mere access.
      }
      if (!SkarnStorage.fallback) {
        var map = new Map();
        SkarnStorage.fallback = {
          getItem: function (k) { return map.has(k) ? map.get(k) : null; },
          setItem: function (k, v) { map.set(k, String(v)); },
          removeItem: function (k) { map.delete(k); },
        };
      }
      return SkarnStorage.fallback;
    },
  },

  // The text under key as UTF-8 in a new malloc'd buffer (the caller frees it), its byte length in
  // *length; 0 when there is no such key. -1 in *length when the storage could not be read.
  skarn_storage_get__deps: ['$SkarnStorage', 'malloc'],
  skarn_storage_get: function (key, length) {
    var value;
    try {
      value = SkarnStorage.store().getItem(UTF8ToString(key));
    } catch (e) {
      HEAP32[length >> 2] = -1;
      return 0;
    }
    if (value === null) {
      HEAP32[length >> 2] = 0;
      return 0;
    }
    var bytes = lengthBytesUTF8(value);
    var buffer = _malloc(bytes + 1);
    stringToUTF8(value, buffer, bytes + 1);
    HEAP32[length >> 2] = bytes;
    return buffer;
  },
  // Stores the UTF-8 text of length bytes under key in one write. 0, or -1 when the storage refused it
  // (full, or blocked): the key then keeps its old text.
  skarn_storage_set__deps: ['$SkarnStorage'],
  skarn_storage_set: function (key, text, length) {
    try {
      SkarnStorage.store().setItem(UTF8ToString(key), UTF8ArrayToString(HEAPU8, text, length));
      return 0;
    } catch (e) {
      return -1;
    }
  },
  skarn_storage_remove__deps: ['$SkarnStorage'],
  skarn_storage_remove: function (key) {
    try {
      SkarnStorage.store().removeItem(UTF8ToString(key));
      return 0;
    } catch (e) {
      return -1;
    }
  },

  // Opens an http(s) address in a new tab, with no way back to this page. 1 when a tab was asked for.
  skarn_web_open_url: function (url) {
    if (typeof window === 'undefined' || !window.open) return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  },
});
