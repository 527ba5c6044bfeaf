#pragma once

namespace Platform {

// Code points of the icon font's glyphs the UI uses. A Text draws a code point its own font lacks from
// the icon font, so an icon can sit inside a string: Utf8::FromCodePoint(Icons::Gem) + " 120".
namespace Icons {
inline constexpr char32_t Gem = 0xEAD5;
inline constexpr char32_t Play = 0xE037;
inline constexpr char32_t Gear = 0xE8B8;
inline constexpr char32_t Shop = 0xE8CC;
inline constexpr char32_t Trophy = 0xEA23;
inline constexpr char32_t Medal = 0xEA3F;
inline constexpr char32_t Leaderboard = 0xF20C;
inline constexpr char32_t SoundOn = 0xE050;
inline constexpr char32_t SoundOff = 0xE04F;
inline constexpr char32_t ArrowLeft = 0xE5CB;
inline constexpr char32_t ArrowRight = 0xE5CC;
inline constexpr char32_t Back = 0xE5C4;
inline constexpr char32_t Home = 0xE88A;
inline constexpr char32_t Replay = 0xE042;
inline constexpr char32_t Video = 0xE63A;
inline constexpr char32_t Gift = 0xE8F6;
inline constexpr char32_t Timer = 0xE425;
inline constexpr char32_t Lock = 0xE897;
inline constexpr char32_t Check = 0xE5CA;
inline constexpr char32_t Close = 0xE5CD;
inline constexpr char32_t Star = 0xE838;
inline constexpr char32_t TouchApp = 0xE913;
inline constexpr char32_t Info = 0xE88E;
inline constexpr char32_t Privacy = 0xF0DC;

// Every icon above, in the order listed: the icon font is baked with exactly these.
inline constexpr char32_t All[] = {Gem,  Play,   Gear,  Shop,  Trophy, Medal, Leaderboard, SoundOn,
                                   SoundOff, ArrowLeft, ArrowRight, Back, Home, Replay, Video, Gift,
                                   Timer, Lock, Check, Close, Star, TouchApp, Info, Privacy};
} // namespace Icons

} // namespace Platform
