// Where Sendora's bundled help pages are (loaded on first use).
#pragma once

#include <QString>

namespace sendora::ui {

QString HelpRoot();

}  // namespace sendora::ui
