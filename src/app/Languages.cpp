/*
 * Both functions hand back the text they are given, unchanged.
 */
#include "app/Languages.h"

QString L(const QString& english) {
    return english;
}

QString LN(const QString& name) {
    return name;
}
