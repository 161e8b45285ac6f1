#pragma once
// The texts a slider shows for its value and a list for its selection. Their
// formats come from form files and translations, so a format is checked before
// it reaches the formatter: one conversion of the wanted kind (with flags, a
// width and a precision of at most two digits each) plus any "%%" is used;
// anything else is shown as it stands. Results are at most 511 units long.
#include "foundation/kxVariant.h"

WideString FormatSliderText(const WideString& format, double value);
WideString FormatListText(const WideString& mask, const WideString& item);
