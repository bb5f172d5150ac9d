#pragma once
// The program's texts are 8-bit strings in the system's character set, as
// the calculation reads and writes them; Qt's are UTF-16. Every part of the Qt
// front end converts between the two in this one way.

#include <QString>

#include <string>
#include <string_view>

namespace quorvel::qt {

inline QString FromText(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToText(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace quorvel::qt
