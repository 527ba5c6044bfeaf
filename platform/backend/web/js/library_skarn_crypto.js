// The cipher calls of the browser build (platform/backend/web/CryptoPrimitives.cpp), over the bundled
// SkarnCrypto script (SkarnCrypto.entry.js, put before the module's code with --pre-js). Each call copies
// its inputs out of the WebAssembly memory, runs synchronously and writes its result back; a failure
// (bad padding, a library error) returns -1, writes nothing and says why on stderr.
mergeInto(LibraryManager.library, {
  // Writes the ciphertext (at most plainLength + 16 bytes) to out; returns its length.
  skarn_aes256cbc_encrypt: function (key, iv, plain, plainLength, out) {
    try {
      var result = SkarnCrypto.aes256CbcEncrypt(HEAPU8.slice(key, key + 32), HEAPU8.slice(iv, iv + 16),
                                                HEAPU8.slice(plain, plain + plainLength));
      HEAPU8.set(result, out);
      return result.length;
    } catch (e) {
      err('cipher: ' + e);
      return -1;
    }
  },
  // Writes the plaintext (at most cipherLength bytes) to out; returns its length.
  skarn_aes256cbc_decrypt: function (key, iv, cipher, cipherLength, out) {
    try {
      var result = SkarnCrypto.aes256CbcDecrypt(HEAPU8.slice(key, key + 32), HEAPU8.slice(iv, iv + 16),
                                                HEAPU8.slice(cipher, cipher + cipherLength));
      HEAPU8.set(result, out);
      return result.length;
    } catch (e) {
      err('cipher: ' + e);
      return -1;
    }
  },
  skarn_pbkdf2_hmac_sha1: function (password, passwordLength, salt, saltLength, iterations, out, outLength) {
    try {
      var result = SkarnCrypto.pbkdf2HmacSha1(HEAPU8.slice(password, password + passwordLength),
                                              HEAPU8.slice(salt, salt + saltLength), iterations, outLength);
      HEAPU8.set(result, out);
      return 0;
    } catch (e) {
      err('cipher: ' + e);
      return -1;
    }
  },
  // Writes the 32 bytes of the MAC to out.
  skarn_hmac_sha256: function (key, keyLength, data, dataLength, out) {
    try {
      var result = SkarnCrypto.hmacSha256(HEAPU8.slice(key, key + keyLength), HEAPU8.slice(data, data + dataLength));
      HEAPU8.set(result, out);
      return 0;
    } catch (e) {
      err('cipher: ' + e);
      return -1;
    }
  },
});
