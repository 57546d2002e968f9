// The program's UTF-8 strings as Qt strings.
#pragma once

#include <QString>

#include <string>

namespace sendora::ui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace sendora::ui
