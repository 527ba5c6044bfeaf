#pragma once

namespace Velk::Utils {

// One serialized field of a plain record: its JSON key and the member it reads and writes.
// A record lists its fields, in declaration order, in a static JsonFields():
//   static constexpr auto JsonFields() {
//       return std::make_tuple(Velk::Utils::Field("HighestScore", &SaveData::HighestScore), ...);
//   }
template <class Record, class Member>
struct JsonField {
    const char* Name;
    Member Record::*Pointer;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* name, Member Record::*pointer) {
    return {name, pointer};
}

} // namespace Velk::Utils
