// International dialling codes by country name, for the country lists of
// the main window and the directory and service-centre editors.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

struct CountryCode {
    const char* name;
    const char* code;  // without "+" or "00"
};

// The whole table in lookup order (242 rows).
std::span<const CountryCode> CountryTable();

// The code of the country named exactly country (case and every character
// count), or an empty text.
std::string CountryDialCode(std::string_view country);

// The names as the country lists show them: alphabetical without regard
// to case, "Afghanistan" first and "Zimbabwe" last.
std::vector<std::string> CountryNamesSorted();

}  // namespace sendora::sending
