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

  // The text entry: the page's offscreen <input id="text-entry">, focused while a field of the game has
  // the focus, so that a phone brings up its own keyboard (and a desktop browser its input methods). Its
  // text goes to the game as a whole (corrections and pastes included); Enter commits, Escape cancels,
  // and the focus leaving it commits. A phone shows its keyboard only for a focus given while the
  // browser handles the player's touch, so a touch that ends on a field's area (the game tells them)
  // focuses the input at once; the game starts the field itself at its next frame.
  $SkarnText: {
    el: null,
    active: false,
    areas: [],
    events: [],
    input: function () {
      if (SkarnText.el || typeof document === 'undefined') return SkarnText.el;
      var el = document.getElementById('text-entry');
      if (!el) return null;
      SkarnText.el = el;
      var push = function (kind, text) { if (SkarnText.active && SkarnText.events.length < 64) SkarnText.events.push([kind, text]); };
      el.addEventListener('input', function () { push(1, el.value); });
      el.addEventListener('keydown', function (event) {
        if (event.key === 'Enter') {
          event.preventDefault();
          push(2, '');
        } else if (event.key === 'Escape') {
          event.preventDefault();
          push(3, '');
        }
      });
      el.addEventListener('blur', function () { push(2, ''); });
      var canvas = document.getElementById('canvas');
      if (canvas) {
        canvas.addEventListener('touchend', function (event) {
          var box = canvas.getBoundingClientRect();
          for (var i = 0; i < event.changedTouches.length; ++i) {
            var x = event.changedTouches[i].clientX - box.left, y = event.changedTouches[i].clientY - box.top;
            for (var a = 0; a < SkarnText.areas.length; ++a) {
              var area = SkarnText.areas[a];
              if (area && x >= area[0] && y >= area[1] && x <= area[0] + area[2] && y <= area[1] + area[3]) {
                el.focus({ preventScroll: true });
                return;
              }
            }
          }
        });
      }
      return el;
    },
  },
  skarn_web_text_begin__deps: ['$SkarnText'],
  skarn_web_text_begin: function (text) {
    var el = SkarnText.input();
    if (!el) return;
    SkarnText.events = [];
    el.value = UTF8ToString(text);
    SkarnText.active = true;
    if (document.activeElement !== el) el.focus({ preventScroll: true });
    try {
      el.setSelectionRange(el.value.length, el.value.length);
    } catch (e) {
      // Not every input type has a selection.
    }
  },
  skarn_web_text_end__deps: ['$SkarnText'],
  skarn_web_text_end: function () {
    SkarnText.active = false;
    SkarnText.events = [];
    var el = SkarnText.input();
    if (el && document.activeElement === el) {
      el.blur();
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus({ preventScroll: true });
    }
  },
  // A field's area in CSS pixels of the canvas (width 0: the slot is empty).
  skarn_web_text_area__deps: ['$SkarnText'],
  skarn_web_text_area: function (slot, x, y, width, height) {
    SkarnText.input();
    SkarnText.areas[slot] = width > 0 && height > 0 ? [x, y, width, height] : null;
  },
  skarn_web_text_focused__deps: ['$SkarnText'],
  skarn_web_text_focused: function () {
    return SkarnText.el && typeof document !== 'undefined' && document.activeElement === SkarnText.el ? 1 : 0;
  },
  // The oldest edit not yet taken: 0 none, 1 the whole text (UTF-8 into text, capacity bytes), 2 commit,
  // 3 cancel.
  skarn_web_text_take__deps: ['$SkarnText'],
  skarn_web_text_take: function (text, capacity) {
    var event = SkarnText.events.shift();
    if (!event) return 0;
    stringToUTF8(event[1], text, capacity);
    return event[0];
  },

  // Opens an http(s) address in a new tab, with no way back to this page. 1 when a tab was asked for.
  skarn_web_open_url: function (url) {
    if (typeof window === 'undefined' || !window.open) return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  },
});
