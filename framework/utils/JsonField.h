#pragma once

namespace Velk::Utils {

// One serialized field of a plain record: its JSON key and the member it reads and writes.
// A record lists its fields, in declaration order, in a static JsonFields():
//   static constexpr auto JsonFields() {
//       return std::make_tuple(Velk::Utils::Field("HighestScore", &SaveData::HighestScore), ...);
//   }
// A field added after records were first stored is an AddedField: a text without it (an older
// version's) is still read whole, the field at its default; a text without a plain field is not.
template <class Record, class Member>
struct JsonField {
    const char* Name;
    Member Record::*Pointer;
    bool MayBeAbsent = false;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* name, Member Record::*pointer) {
    return {name, pointer, false};
}

template <class Record, class Member>
constexpr JsonField<Record, Member> AddedField(const char* name, Member Record::*pointer) {
    return {name, pointer, true};
}

} // namespace Velk::Utils
