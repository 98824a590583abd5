#pragma once

#include <QChar>

// \s of regular expressions: Unicode white space (tab to carriage return, the
// next-line control and the separators).
inline bool isPatternSpace(char32_t c) {
    if ((c >= U'\t' && c <= U'\r') || c == 0x85)
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}
