// The few functions of the save's cipher the browser build needs, from reviewed libraries (noble):
// bundled at build time into one script that defines the global SkarnCrypto (see WebPlatform.cmake).
// All of them are synchronous, as the save's flow is.
import { cbc } from '@noble/ciphers/aes.js';
import { pbkdf2 } from '@noble/hashes/pbkdf2.js';
import { hmac } from '@noble/hashes/hmac.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { sha1 } from '@noble/hashes/legacy.js';

// AES-256-CBC with PKCS#7 padding. Decrypt throws on bad padding or a length that is not whole blocks.
export function aes256CbcEncrypt(key, iv, plain) { return cbc(key, iv).encrypt(plain); }
export function aes256CbcDecrypt(key, iv, cipher) { return cbc(key, iv).decrypt(cipher); }
// PBKDF2 with HMAC-SHA1.
export function pbkdf2HmacSha1(password, salt, iterations, length) {
  return pbkdf2(sha1, password, salt, { c: iterations, dkLen: length });
}
export function hmacSha256(key, data) { return hmac(sha256, key, data); }
