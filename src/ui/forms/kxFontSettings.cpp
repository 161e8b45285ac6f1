/*
 * Keeps font settings together with bits that record which values were set locally, so that the
 * others can be taken from a parent.
 */
#include "ui/forms/kxFormDXTypes.h"

kxFontSettings::kxFontSettings()
{
    bits.Resize(kBitCount, false);
}

std::int32_t kxFontSettings::StyleBits() const
{
    std::int32_t word = 0;
    if (Has(Bold))
        word |= StyleBold;
    if (Has(Italic))
        word |= StyleItalic;
    if (Has(CentredX))
        word |= StyleCentredX;
    if (Has(CentredY))
        word |= StyleCentredY;
    if (Has(Underline))
        word |= StyleUnderline;
    if (Has(Strikeout))
        word |= StyleStrikeout;
    return word;
}

// Values without their Set bit are overwritten on every call, so inheriting again picks up later
// changes in the parent.
void kxFontSettings::Inherit(const kxFontSettings& parent)
{
    if (!Has(NameSet))
        name = parent.name;
    if (!Has(SizeSet))
        size = parent.size;
    if (!Has(ShadowSet)) {
        shadowX = parent.shadowX;
        shadowY = parent.shadowY;
    }
    if (!Has(ColourSet))
        colour = parent.colour;
    if (!Has(ShadowColourSet))
        shadowColour = parent.shadowColour;
    if (!Has(SelectedColourSet))
        selectedColour = parent.selectedColour;
    if (!Has(ScaleSet)) {
        scaleX = parent.scaleX;
        scaleY = parent.scaleY;
        Mark(ScaleInherited, parent.Has(ScaleInherited));
    }
    if (!Has(LineSpacingSet))
        lineSpacing = parent.lineSpacing;
    // The style word is built from this object's own bits; the parent's bold or italic is not
    // passed down.
    style = StyleBits();
}
