#include "ui/text/kxCharset.h"

kxCharset::kxCharset() = default;

void kxCharset::AddCharacters(WideStringView) {}
