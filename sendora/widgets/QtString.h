// The program's UTF-8 strings as Qt strings, and Qt strings as UTF-8.
#pragma once

#include <QString>

#include <string>

namespace sendora::ui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace sendora::ui
