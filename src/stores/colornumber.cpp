/*
 * Converts between QColor and one int in 0x00BBGGRR order: red in the low byte, blue in the third.
 */
#include "stores/colornumber.h"

QColor colorFromNumber(int bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

int colorNumber(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
