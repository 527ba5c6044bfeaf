// The browser calls of the web platform (platform/backend/web and platform/core/Application.cpp).
mergeInto(LibraryManager.library, {
  // The page's localStorage. Under node, which has none, a map that lives as long as the process (the
  // test programs). In a browser that blocks the storage (the access throws, or there is none) there is
  // no storage: every call fails, so the game knows that the record is not kept. The page closes the
  // storage to this tab (Module.storageRefused, a reason) once another tab keeps the record.
  $SkarnStorage: {
    fallback: null,
    // The storage, or null when there is none to use.
    store: function () {
      if (Module['storageRefused']) return null;
      if (typeof window === 'undefined') {
        if (!SkarnStorage.fallback) {
          var map = new Map();
          SkarnStorage.fallback = {
            getItem: function (k) { return map.has(k) ? map.get(k) : null; },
            setItem: function (k, v) { map.set(k, String(v)); },
            removeItem: function (k) { map.delete(k); },
          };
        }
        return SkarnStorage.fallback;
      }
      try {
        if (typeof localStorage !== 'undefined' && localStorage !== null) return localStorage;
      } catch (e) {
        // A page whose storage is blocked throws on the mere access.
      }
      return null;
    },
    full: function (e) {
      return e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
    },
  },

  // The text under key as UTF-8 in a new malloc'd buffer (the caller frees it), its byte length in
  // *length; 0 when there is no such key. -1 in *length when the storage could not be read (blocked).
  skarn_storage_get__deps: ['$SkarnStorage', 'malloc'],
  skarn_storage_get: function (key, length) {
    var value;
    try {
      var store = SkarnStorage.store();
      if (!store) throw new Error('no storage');
      value = store.getItem(UTF8ToString(key));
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
  // Stores the UTF-8 text of length bytes under key in one write. 0; -2 when the storage is full; -1
  // when there is no storage to write (blocked, or closed to this tab). The key then keeps its old text.
  skarn_storage_set__deps: ['$SkarnStorage'],
  skarn_storage_set: function (key, text, length) {
    try {
      var store = SkarnStorage.store();
      if (!store) return -1;
      store.setItem(UTF8ToString(key), UTF8ArrayToString(HEAPU8, text, length));
      return 0;
    } catch (e) {
      return SkarnStorage.full(e) ? -2 : -1;
    }
  },
  skarn_storage_remove__deps: ['$SkarnStorage'],
  skarn_storage_remove: function (key) {
    try {
      var store = SkarnStorage.store();
      if (!store) return -1;
      store.removeItem(UTF8ToString(key));
      return 0;
    } catch (e) {
      return -1;
    }
  },

  // The page's safe-area inset on one side (0 left, 1 top, 2 right, 3 bottom) in CSS pixels: the padding
  // of its #safe-area element, which is env(safe-area-inset-*). 0 without one.
  skarn_web_safe_inset: function (side) {
    var probe = typeof document !== 'undefined' ? document.getElementById('safe-area') : null;
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var pixels = parseFloat([style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side]);
    return isFinite(pixels) ? pixels : 0;
  },

  // Opens an http(s) address in a new tab, with no way back to this page. 1 when a tab was asked for.
  skarn_web_open_url: function (url) {
    if (typeof window === 'undefined' || !window.open) return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  },
});
