#pragma once
// Colours as the state files store them: one number in the order 0x00BBGGRR.

#include <QColor>

QColor colorFromNumber(int bbggrr);
int colorNumber(const QColor& colour);
