#pragma once
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Testing {

// A new empty folder under the system's temporary one, named prefix-N-XXXXXX with N counting the folders
// this test program made. mkdtemp's random part comes from the clock, which the browser build reads in
// millisecond steps while its test cases take less: two cases could be given one name in turn, and the
// browser build's stores (localStorage, keyed by path) outlive a removed folder, so a case would find the
// record of the one before it.
inline std::string ScratchFolder(const std::string& prefix) {
    static std::atomic<unsigned> made{0};
    std::string pattern = (std::filesystem::temp_directory_path() /
                           (prefix + "-" + std::to_string(made.fetch_add(1)) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    return pattern;
}

} // namespace Testing
