// The form files: one XML element becomes an element with its children (the
// reader), an element is written back (the writer), and the corrections made
// after reading.
//
// Bad input never crashes and never leaves a half-read form: a nesting past
// kMaxDepth, more than kMaxElements elements, a name that would climb out of
// a data folder, or a text that is not valid in the file's encoding fails
// the whole form (the manager logs why and reads the other forms as usual).
// Unknown tags and elements without a name are skipped with their subtree,
// as the files expect. Counts that size drawing (tiles, frames) are clamped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

#include "foundation/CodePage.h"
#include "foundation/StringUtils.h"
#include "foundation/TextParsers.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/SmallElements.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

// The root is level 0 and only a level above this limit fails, so 33 nested levels are accepted.
constexpr int kMaxDepth = 32;
// Counts elements visited, including those then skipped for an unknown tag or a missing name,
// since the counter rises before that check.
constexpr int kMaxElements = 4096;
// Applies to each axis, so an image is drawn as 64 by 64 tiles at most, 4096 in all.
constexpr std::int32_t kMaxTiles = 64;
// Also per axis: 256 by 256 gives 65536 frames, so the product of both sides fits easily in 32
// bits.
constexpr std::int32_t kMaxFrameGrid = 256;
constexpr std::int32_t kMaxFontSize = 256;
constexpr float kPi = 3.1415927f;
const char kDefaultFont[] = "Tahoma.ttf";
constexpr std::int32_t kDefaultFontSize = 10;

// The position of a tag is the numeric value of its kxFormDXElementType, in both directions. A new
// type must be added at the same place in the enum and here, or files are read as the wrong
// elements.
const char* const kTags[kxFormDXElementTypeCount] = {
    "form",    "label", "button", "checkbox", "slider",     "list",        "progress", "textedit",
    "cursor", "textblock", "clock", "counter", "merge", "pdapassword", "addelement", "logo"};

// The index of a word is the value stored in textAlign. WriteElement clamps that value to 0..9, so
// a longer list needs a wider clamp there too.
const char* const kAlignWords[] = {"center", "above", "under", "left", "right", "center_right",
                                   "center_left", "multiline", "center_multiline", "left_top"};
// Indexed by animationType, with the same tie to a fixed clamp (0..2) in WriteElement.
const char* const kAniWords[] = {"cycled", "one_way", "ping_pong"};
// The order matches the slots of the element's sounds array; reader and writer both walk it by
// index.
const char* const kSoundAttributes[5] = {"sound_mouse_down", "sound_mouse_up", "sound_mouse_in", "sound_mouse_out",
                                         "sound_background"};

// A null on either side compares as unequal, even null with null.
bool EqualNoCase(const char* a, const char* b)
{
    return a && b && ToLowerCase(a) == ToLowerCase(b);
}

// Stores the position of the matching word. An absent attribute or an unknown word leaves the
// index alone, so the element's default survives a misspelling.
template <std::size_t N>
void ReadWord(const char* value, const char* const (&words)[N], std::int32_t& index)
{
    if (!value)
        return;
    for (std::size_t i = 0; i < N; ++i)
        if (EqualNoCase(value, words[i]))
            index = static_cast<std::int32_t>(i);
}

// Turns NaN and infinities into 0, because one such number in a position or size would spread
// through all arithmetic done with it.
float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// Returns -1 for a missing attribute and leaves the output untouched, so callers test for >= 0 to
// tell "given" from "keep the default".
int Floats(const TiXmlElement& xml, const char* attribute, float* out, int n)
{
    const char* value = xml.Attribute(attribute);
    if (!value)
        return -1;
    const int read = ParseFloats(value, out, n);
    for (int i = 0; i < n; ++i)
        out[i] = Finite(out[i]);
    return read;
}

// Follows the same -1 convention as Floats; integers need no check for finite values.
int Ints(const TiXmlElement& xml, const char* attribute, std::int32_t* out, int n)
{
    const char* value = xml.Attribute(attribute);
    if (!value)
        return -1;
    return ParseInts(value, out, n);
}

// A set/clear attribute changes the flag only for a true or a false word.
void SetClear(const TiXmlElement& xml, const char* attribute, bool& out)
{
    const char* value = xml.Attribute(attribute);
    if (!value)
        return;
    if (IsTrueString(value))
        out = true;
    else if (IsFalseString(value))
        out = false;
}

// The present state goes in and comes back out of SetClear, so an absent attribute or an
// unrecognised word writes the same flag again.
void SetClearFlag(const TiXmlElement& xml, const char* attribute, kxFormDXElement& e, std::int32_t bit)
{
    bool on = e.HasFlag(bit);
    SetClear(xml, attribute, on);
    e.SetFlag(bit, on);
}

// An absent attribute counts as false. A flag set from this is therefore cleared when the file
// does not mention it, unlike one read through SetClearFlag.
bool TrueWord(const TiXmlElement& xml, const char* attribute)
{
    const char* value = xml.Attribute(attribute);
    return value && IsTrueString(value);
}

std::string Printf(const char* format, double a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

// The largest float has 39 digits before the point; with sign, point and four decimals that is 45
// characters, so two of them and a space take 91 and fit the buffer with the terminator.
std::string Printf(const char* format, double a, double b)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Leading zeros are dropped: 0x00FF0000 is written as 0xff0000. The longest result is ten
// characters.
std::string Hex(DWORD colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(colour));
    return buffer;
}

std::string Utf8(const WideString& text)
{
    std::string out;
    WideToNarrow(text, out, CP_UTF8);
    return out;
}

// Names of images and fonts are paths under a data folder.
bool SafeDataName(const std::string& name)
{
    // An empty name passes because it names no file; anything else must stay inside the data
    // folder.
    return name.empty() || qvx::IsSafeRelativePath(name);
}

} // namespace

// --- Tags ---

std::int32_t kxFormDXManager::TagToType(const char* tag)
{
    if (!tag)
        return -1;
    // The comparison ignores case, and the position found is the type itself. The -1 below makes
    // ReadTree skip the element with its subtree.
    for (int i = 0; i < kxFormDXElementTypeCount; ++i)
        if (EqualNoCase(tag, kTags[i]))
            return i;
    return -1;
}

const char* kxFormDXManager::TypeToTag(kxFormDXElementType type)
{
    const int i = static_cast<int>(type);
    // A value outside the enum falls back to a label, so the writer has a usable tag name for any
    // input.
    return i >= 0 && i < kxFormDXElementTypeCount ? kTags[i] : "label";
}

bool kxFormDXManager::TranslateText(const char* value, int encoding, WideString& out) const
{
    // Cleared first, so a null value yields an empty text and success rather than what the caller
    // held before.
    out.clear();
    if (!value)
        return true;
    // Without a language manager or a lookup function the value is not treated as a key but
    // converted directly. Either way false means the bytes are not valid in the given encoding.
    if (m_languages && FormTexts().getText)
        return FormTexts().getText(m_languages, value, encoding, out);
    return NarrowToWide(value, out, encoding == kxFormEncodingUtf8 ? CP_UTF8 : CP_ACP);
}

// --- Font settings ---

bool kxFormDXManager::ReadFontSettings(const TiXmlElement& xml, kxFontSettings& s, std::string* nameSource)
{
    // The font name goes through the language table like a text, so a translation can choose
    // another font file. It is decoded as UTF-8 whatever encoding the form uses.
    if (const char* value = xml.Attribute("font_name")) {
        WideString translated;
        if (!TranslateText(value, kxFormEncodingUtf8, translated))
            return Fail("a font name is not valid text");
        std::string narrow;
        if (!translated.empty() && WideToNarrow(translated, narrow, CP_UTF8)) {
            // The check is made on the translated name, since that is the path that will be
            // opened, not on the key in the file.
            if (!SafeDataName(narrow))
                return Fail("a font name leaves the font folder");
            s.name = narrow;
            s.Mark(kxFontSettings::NameSet);
            // Keeps the untranslated value, so that WriteFontSettings can write the key back
            // instead of one language's font.
            if (nameSource)
                *nameSource = value;
        }
    }
    // These two attributes can only switch a style on; a false word leaves the mark as it was.
    if (TrueWord(xml, "font_bold"))
        s.Mark(kxFontSettings::Bold);
    if (TrueWord(xml, "font_italic"))
        s.Mark(kxFontSettings::Italic);
    std::int32_t size = 0;
    if (Ints(xml, "font_size", &size, 1) >= 0) {
        // A size of 0 or less becomes 0, which the default rule at the end of this method then
        // catches.
        s.size = std::clamp(size, 0, kMaxFontSize);
        s.Mark(kxFontSettings::SizeSet);
    }
    float pair[2] = {0, 0};
    if (Floats(xml, "font_shadow", pair, 2) >= 0) {
        s.shadowX = pair[0];
        s.shadowY = pair[1];
        s.Mark(kxFontSettings::ShadowSet);
    }
    if (const char* value = xml.Attribute("font_color")) {
        s.colour = ParseColour(value);
        s.Mark(kxFontSettings::ColourSet);
    }
    if (const char* value = xml.Attribute("font_color_selected")) {
        s.selectedColour = ParseColour(value);
        s.Mark(kxFontSettings::SelectedColourSet);
    }
    if (Floats(xml, "font_scale", pair, 2) >= 0) {
        s.scaleX = pair[0];
        s.scaleY = pair[1];
        s.Mark(kxFontSettings::ScaleSet);
        s.Mark(kxFontSettings::ScaleInherited);
    }
    float spacing = 1.0f;
    if (Floats(xml, "font_line_spacing", &spacing, 1) >= 0) {
        s.lineSpacing = spacing;
        s.Mark(kxFontSettings::LineSpacingSet);
    }
    if (const char* value = xml.Attribute("font_flags")) {
        std::string words = value;
        // Bars become spaces so that one separator is enough for the loop. "bold|centered_x" is
        // cut at index 4 into "bold" and "centered_x".
        std::replace(words.begin(), words.end(), '|', ' ');
        std::size_t start = 0;
        while (start < words.size()) {
            // For the last word find returns npos, and min turns that into the end of the string;
            // start then moves past the end and stops the loop. Doubled separators give empty
            // words, which match nothing, as do unknown words.
            const std::size_t end = std::min(words.find(' ', start), words.size());
            const std::string word = words.substr(start, end - start);
            if (word == "centered") {
                s.Mark(kxFontSettings::CentredX);
                s.Mark(kxFontSettings::CentredY);
            } else if (word == "centered_x") {
                s.Mark(kxFontSettings::CentredX);
            } else if (word == "centered_y") {
                s.Mark(kxFontSettings::CentredY);
            } else if (word == "bold") {
                s.Mark(kxFontSettings::Bold);
            } else if (word == "italic") {
                s.Mark(kxFontSettings::Italic);
            } else if (word == "underline") {
                s.Mark(kxFontSettings::Underline);
            } else if (word == "strikeout") {
                s.Mark(kxFontSettings::Strikeout);
            }
            start = end + 1;
        }
    }
    // Name and size stand or fall together: if either is unusable, both are replaced along with
    // the line spacing. An empty name with size 20 thus ends as the default font at size 10.
    if (s.name.empty() || s.size < 1) {
        s.name = kDefaultFont;
        s.size = kDefaultFontSize;
        s.lineSpacing = 1.0f;
    }
    // Computed last, after both the separate style attributes and the words of font_flags have
    // left their marks.
    s.style = s.StyleBits();
    return true;
}

void kxFormDXManager::WriteFontSettings(TiXmlElement& xml, const kxFormDXElement& e) const
{
    const kxFontSettings& s = e.fontSettings;
    // A value equal to the parent's is left out, since the child inherits it on reading. An
    // element without a parent writes them all.
    const kxFontSettings* p = e.GetParent() ? &e.GetParent()->fontSettings : nullptr;
    // The key is what gets written, while the comparison with the parent below uses the resolved
    // names.
    const std::string& name = e.fontNameSource.empty() ? s.name : e.fontNameSource;
    if (!p || ToLowerCase(s.name) != ToLowerCase(p->name))
        xml.SetAttribute("font_name", name.c_str());
    if (!p || s.size != p->size)
        xml.SetAttribute("font_size", Printf("%.0f", s.size).c_str());
    if (!p || s.shadowX != p->shadowX || s.shadowY != p->shadowY)
        xml.SetAttribute("font_shadow", Printf("%.1f %.1f", s.shadowX, s.shadowY).c_str());
    if (!p || s.colour != p->colour)
        xml.SetAttribute("font_color", Hex(s.colour).c_str());
    if (s.Has(kxFontSettings::SelectedColourSet))
        xml.SetAttribute("font_color_selected", Hex(s.selectedColour).c_str());
    if (!p || s.lineSpacing != p->lineSpacing)
        xml.SetAttribute("font_line_spacing", Printf("%.3f", s.lineSpacing).c_str());
}

// --- The element's own attributes ---

void kxFormDXElement::ReadXml(const TiXmlElement& xml, int encoding, kxLanguageManager*)
{
    // Only labels and text blocks carry these values; for other types the attributes are ignored.
    if (!IsType(kxFormDXElementType::Label) && !IsType(kxFormDXElementType::TextBlock))
        return;
    Ints(xml, "int_value", &intValue, 1);
    Floats(xml, "float_value", &floatValue, 1);
    if (const char* value = xml.Attribute("string_value")) {
        // The failure is only recorded here, as this method returns nothing; ReadElement finds it
        // afterwards and rejects the form.
        if (manager && !manager->TranslateText(value, encoding, stringValue))
            manager->Fail("a string value is not valid text");
        stringValueSource = value;
    }
    SetFlag(kxFormDXElementFlag::ShowValue, TrueWord(xml, "show_value"));
}

void kxFormDXElement::WriteXml(TiXmlElement& xml) const
{
    if (!IsType(kxFormDXElementType::Label) && !IsType(kxFormDXElementType::TextBlock))
        return;
    // Zero and empty values are left out, which keeps saved forms short.
    if (intValue != 0)
        xml.SetAttribute("int_value", intValue);
    if (floatValue != 0.0f)
        xml.SetAttribute("float_value", Printf("%.2f", floatValue).c_str());
    // The temporary string made by Utf8 lives until the end of the whole statement, so its pointer
    // stays valid throughout the call.
    if (!stringValue.empty())
        xml.SetAttribute("string_value", stringValueSource.empty() ? Utf8(stringValue).c_str() : stringValueSource.c_str());
}

// Corrects and completes what was read. It must run after the children are attached, because a
// list looks for a slider among them. The argument is how many img_params numbers were read, which
// tells a given frame from a default one.
void kxFormDXElement::FinishLoad(std::int32_t n)
{
    imageParamCount = n;
    tiles[0] = std::clamp(tiles[0], 1, kMaxTiles);
    tiles[1] = std::clamp(tiles[1], 1, kMaxTiles);
    std::int32_t* p = imageParams;
    p[0] = std::clamp(p[0], 1, kMaxFrameGrid);
    p[1] = std::clamp(p[1], 1, kMaxFrameGrid);
    // Frame numbers run from 0 to frames - 1. A missing or out-of-range one takes over an earlier
    // frame, so each fallback relies on those before it being valid already. For a button, "2 2 1"
    // gives frame 1 to all four states.
    const std::int32_t frames = p[0] * p[1];
    auto bad = [frames](std::int32_t f) { return f < 0 || f >= frames; };
    if (n < 3 || bad(p[2]))
        p[2] = 0;
    if (n < 4 || bad(p[3]))
        p[3] = p[2];
    if (IsType(kxFormDXElementType::Button)) {
        if (n < 5 || bad(p[4]))
            p[4] = p[3];
        if (n < 6 || bad(p[5]))
            p[5] = p[4];
    } else if (IsType(kxFormDXElementType::Checkbox)) {
        // A checkbox without a fifth number repeats its first pair: "2 2 0 1" gives frames 0, 1,
        // 0, 1. With the fifth given but not the sixth, the sixth copies the fifth.
        if (n <= 4 || bad(p[4])) {
            p[4] = p[2];
            p[5] = p[3];
        } else if (n < 6 || bad(p[5])) {
            p[5] = p[4];
        }
    } else {
        if (bad(p[4]))
            p[4] = p[3];
        if (bad(p[5]))
            p[5] = p[4];
    }
    // Both zero means no size_pos was given. The thumb then fills the short side and takes a tenth
    // of the long one: a size of 0.02 by 0.5 gives 0.02 by 0.05. With equal sides it stays zero.
    if (thumbX == 0.0f && thumbY == 0.0f) {
        if (sizeX < sizeY) {
            thumbX = sizeX;
            thumbY = sizeY / 10.0f;
        } else if (sizeX > sizeY) {
            thumbX = sizeX / 10.0f;
            thumbY = sizeY;
        }
    }
    // The window is stored as two low-high pairs, 0 with 1 and 2 with 3. The low ends are fixed
    // first because the high ends are held at or above them: 0.8 to 0.3 becomes 0.8 to 0.8, empty
    // rather than reversed.
    texWindow[0] = std::max(texWindow[0], 0.0f);
    texWindow[2] = std::max(texWindow[2], 0.0f);
    texWindow[1] = std::max(std::min(texWindow[1], 1.0f), texWindow[0]);
    texWindow[3] = std::max(std::min(texWindow[3], 1.0f), texWindow[2]);
    const bool slider = IsType(kxFormDXElementType::Slider);
    const bool progress = IsType(kxFormDXElementType::Progress);
    if (slider || progress) {
        if (params.empty())
            params = progress ? std::vector<float>{0, 100, 1, 0} : std::vector<float>{0, 1, 0.01f};
        // Resizing comes before the references below are taken; a later resize could move the
        // storage and leave them dangling.
        params.resize(progress ? 4 : 3, 0.0f);
        float& lo = params[0];
        float& hi = params[1];
        float& step = params[2];
        // Repairs a range without extent or a step of zero. "5 5 2" becomes 5 to 7, "0 50 0" gets
        // a step of 0.5, and "3 3 0" becomes 3 to 4 in steps of 0.01 for a slider, or 3 to 103 in
        // steps of 1 for a progress bar.
        if (lo == hi && step != 0.0f)
            hi = lo + step;
        else if (lo != hi && step == 0.0f)
            step = std::fabs(hi - lo) / 100.0f;
        else if (lo == hi && step == 0.0f) {
            hi = lo + (progress ? 100.0f : 1.0f);
            step = progress ? 1.0f : 0.01f;
        }
        step = std::fabs(step);
        // A start value outside the range falls back to the first bound, so this has to follow the
        // range repair above.
        if (floatValue < params[0] || floatValue > params[1])
            floatValue = params[0];
        if (progress && params[3] >= 1.0f)
            params[3] = 0.05f;
        if (slider)
            SetFlag(kxFormDXElementFlag::NoText, true);
    }
    if (IsType(kxFormDXElementType::List)) {
        intValue = -1;
        if (textMask.empty())
            textMask = u"%s";
        // One slider among the direct children is enough. The list's own text is dropped here,
        // before baseText is copied from it at the end.
        for (const kxFormDXElement* child : children) {
            if (child->IsType(kxFormDXElementType::Slider)) {
                SetFlag(kxFormDXElementFlag::HasSlider, true);
                text.clear();
                params = {0.01f, 0.01f};
                break;
            }
        }
    }
    SetFlag(kxFormDXElementFlag::HasShadow, shadowX != 0.0f || shadowY != 0.0f);
    SetFlag(kxFormDXElementFlag::Scrolling, scrollSpeedX != 0.0f || scrollSpeedY != 0.0f);
    SetFlag(kxFormDXElementFlag::HasPressOffset, pressX != 0.0f || pressY != 0.0f);
    // A colour with zero alpha serves as the mark for "no image". The alpha is then made opaque so
    // the colour itself stays usable: 0x00FF8000 becomes 0xFFFF8000 with the flag set.
    if ((colour >> 24) == 0) {
        SetFlag(kxFormDXElementFlag::NoImage, true);
        colour |= 0xFF000000;
        shadowColour |= 0xFF000000;
    }
    // For an animated element ani_params replaces the grid and first frame from img_params. The
    // clamp needs at least one frame in the grid, which ReadTree ensures when it reads ani_params.
    if (animationSpeed != 0.0f) {
        imageParams[0] = animation[0];
        imageParams[1] = animation[1];
        imageParams[2] = std::clamp(animation[4], 0, imageParams[0] * imageParams[1] - 1);
    }
    // A backslash followed by n becomes a space and a line break, two characters for two, so
    // nothing has to be shifted. Writing the condition as i + 1 < size also keeps an empty text
    // from wrapping below zero.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'\\' && text[i + 1] == u'n') {
            text[i] = u' ';
            text[i + 1] = u'\n';
        }
    }
    // Taken after the line breaks are in place; WriteElement repeats the same replacement before
    // comparing with it.
    baseText = text;
}

// --- Reading ---

kxFormDXElement* kxFormDXManager::ReadElement(const TiXmlElement* xml, int encoding, float depthArgument,
                                              kxFormDXElement* target)
{
    // Error and count belong to one form, so each call starts afresh and an earlier bad form
    // cannot fail this one.
    m_readError.clear();
    m_readCount = 0;
    kxFormDXElement* e = ReadTree(xml, encoding, depthArgument, target, 0);
    // The error decides, not the pointer: a tree may come back non-null with a failure recorded.
    // It is deleted unless it is the caller's own target. A null result without an error means the
    // element was merely skipped.
    if (!m_readError.empty()) {
        if (e != target)
            delete e;
        return nullptr;
    }
    return e;
}

bool kxFormDXManager::Fail(const char* why)
{
    // The first reason is kept, as later failures may only follow from it. Returning false lets
    // callers fail and leave in one statement.
    if (m_readError.empty())
        m_readError = why;
    return false;
}

kxFormDXElement* kxFormDXManager::ReadTree(const TiXmlElement* xml, int encoding, float depthArgument,
                                           kxFormDXElement* target, int level)
{
    if (!xml)
        return nullptr;
    // The level, count, name and tag checks come before anything is created, so these early
    // returns have nothing to free.
    if (level > kMaxDepth) {
        Fail("elements are nested too deeply");
        return nullptr;
    }
    if (++m_readCount > kMaxElements) {
        Fail("a form holds too many elements");
        return nullptr;
    }
    const char* name = xml->Attribute("name");
    const std::int32_t type = TagToType(xml->Value());
    // No error is recorded here: the parent's loop sees null and goes on with the next sibling,
    // while the children of this element are not visited.
    if (!name || type < 0)
        return nullptr;
    // A given target is filled in place and keeps its own type; the tag then only has to be a
    // known one.
    kxFormDXElement* e = target ? target : CreateElementOfType(static_cast<kxFormDXElementType>(type), this, false);
    e->name = ToLowerCase(name);
    const bool cursor = e->IsType(kxFormDXElementType::Cursor);
    // Depth falls by 0.03 per level. With a root argument of 1.0 the root lies at 0.97, its child
    // at 0.94 and a slider child at 0.91, one step further than its siblings. A cursor's depth is
    // not set here.
    if (e->IsType(kxFormDXElementType::Slider))
        e->SetDepth(depthArgument - 0.06f);
    else if (!cursor)
        e->SetDepth(depthArgument - 0.03f);
    if (cursor) {
        float hot[2] = {0, 0};
        Floats(*xml, "hit_point", hot, 2);
        if (auto* c = dynamic_cast<kxFormDXCursor*>(e)) {
            c->hotSpotX = hot[0];
            c->hotSpotY = hot[1];
        }
    }
    float pair[2];
    if (Floats(*xml, "pos", pair, 2) >= 0) {
        e->posX = pair[0];
        e->posY = pair[1];
    }
    if (Floats(*xml, "size", pair, 2) >= 0) {
        e->sizeX = pair[0];
        e->sizeY = pair[1];
    }
    if (Floats(*xml, "size_pos", pair, 2) >= 0) {
        e->thumbX = pair[0];
        e->thumbY = pair[1];
    }
    if (const char* value = xml->Attribute("color")) {
        e->colour = ParseColour(value);
        e->SetFlag(kxFormDXElementFlag::ColourSet, true);
    }
    if (const char* value = xml->Attribute("shadow_color"))
        e->shadowColour = ParseColour(value);
    if (Floats(*xml, "shadow_offset", pair, 2) >= 0) {
        e->shadowX = pair[0];
        e->shadowY = pair[1];
    }
    // The result can be ignored because a failure is already recorded in m_readError, which stops
    // the child loop and rejects the form.
    ReadFontSettings(*xml, e->fontSettings, &e->fontNameSource);
    if (const char* value = xml->Attribute("img_name")) {
        e->imageName = value;
        if (!SafeDataName(e->imageName))
            Fail("an image name leaves the texture folder");
    }
    Ints(*xml, "img_tile", e->tiles, 2);
    e->tiles[0] = std::clamp(e->tiles[0], 1, kMaxTiles);
    e->tiles[1] = std::clamp(e->tiles[1], 1, kMaxTiles);
    // The -1 for a missing attribute becomes 0, so FinishLoad sees that no frame was given.
    const int paramCount = std::max(0, Ints(*xml, "img_params", e->imageParams, 6));
    e->SetFlag(kxFormDXElementFlag::ImgUnload, TrueWord(*xml, "img_unload"));
    if (const char* value = xml->Attribute("text")) {
        if (!TranslateText(value, encoding, e->text))
            Fail("a text is not valid in the file's encoding");
        // The value as it stands in the file is kept beside the translation, so that the writer
        // can save the key.
        e->textSource = value;
    }
    if (const char* value = xml->Attribute("text_mask")) {
        if (!TranslateText(value, encoding, e->textMask))
            Fail("a text mask is not valid in the file's encoding");
        e->textMaskSource = value;
    }
    ReadWord(xml->Attribute("text_align"), kAlignWords, e->textAlign);
    Floats(*xml, "text_offset", &e->textOffset, 1);
    const bool slider = e->IsType(kxFormDXElementType::Slider);
    const bool progress = e->IsType(kxFormDXElementType::Progress);
    if ((slider || progress) && xml->Attribute("params")) {
        const int n = progress ? 4 : 3;
        // The vector needs n slots before its raw storage is handed to Floats, which writes
        // through a bare pointer.
        if (e->params.size() < std::size_t(n))
            e->params.assign(std::size_t(n), 0.0f);
        Floats(*xml, "params", e->params.data(), n);
    }
    const char* cycled = xml->Attribute("cycled");
    // Cycling is on when the attribute is absent, unlike the two flags below; a word that is not a
    // true word turns it off.
    e->SetFlag(kxFormDXElementFlag::Cycled, !cycled || IsTrueString(cycled));
    e->SetFlag(kxFormDXElementFlag::Tiled, TrueWord(*xml, "tiled"));
    e->SetFlag(kxFormDXElementFlag::UseMask, TrueWord(*xml, "use_mask"));
    if (const char* value = xml->Attribute("user_data"))
        e->userData.SetString(value);
    if (Floats(*xml, "img_translation", pair, 2) >= 0) {
        e->scrollSpeedX = pair[0];
        e->scrollSpeedY = pair[1];
    }
    // The file lists the two low edges and then the two high ones, while texWindow stores each
    // axis as a pair. "0.1 0.2 0.5 0.6" is therefore stored as 0.1, 0.5, 0.2, 0.6.
    float window[4] = {0, 0, 1, 1};
    if (Floats(*xml, "img_tex_coords", window, 4) >= 0) {
        e->texWindow[0] = window[0];
        e->texWindow[2] = window[1];
        e->texWindow[1] = window[2];
        e->texWindow[3] = window[3];
    }
    SetClearFlag(*xml, "drag_enable", *e, kxFormDXElementFlag::DragEnable);
    for (int i = 0; i < 5; ++i)
        if (const char* value = xml->Attribute(kSoundAttributes[i]))
            e->sounds[i] = value;
    float degrees = 0;
    if (Floats(*xml, "rotate", &degrees, 1) >= 0)
        e->SetRotation(degrees);
    Floats(*xml, "mouse_over_offset", &e->mouseOverGrowth, 1);
    if (Floats(*xml, "press_offset", pair, 2) >= 0) {
        e->pressX = pair[0];
        e->pressY = pair[1];
    }
    // The setter is called only when the attribute exists, so a state the element already has is
    // not set again. The same pattern follows for "invisible".
    bool word = e->IsDisabled();
    SetClear(*xml, "disabled", word);
    if (xml->Attribute("disabled"))
        e->SetDisabled(word);
    word = e->HasFlag(kxFormDXElementFlag::Invisible);
    SetClear(*xml, "invisible", word);
    if (xml->Attribute("invisible"))
        e->SetInvisible(word);
    Floats(*xml, "fade_time_msec", &e->fadeTime, 1);
    Floats(*xml, "show_time_msec", &e->showTime, 1);
    SetClearFlag(*xml, "no_fading", *e, kxFormDXElementFlag::NoFading);
    if (Ints(*xml, "ani_params", e->animation, 4) >= 0) {
        e->animation[0] = std::clamp(e->animation[0], 1, kMaxFrameGrid);
        e->animation[1] = std::clamp(e->animation[1], 1, kMaxFrameGrid);
        // Only four numbers are read; the fifth slot starts as a copy of the third, and FinishLoad
        // takes the first frame from it.
        e->animation[4] = e->animation[2];
    }
    Floats(*xml, "ani_speed", &e->animationSpeed, 1);
    ReadWord(xml->Attribute("ani_type"), kAniWords, e->animationType);
    SetClearFlag(*xml, "ani_disabled", *e, kxFormDXElementFlag::AniDisabled);
    SetClearFlag(*xml, "mirror_x", *e, kxFormDXElementFlag::MirrorX);
    SetClearFlag(*xml, "mirror_y", *e, kxFormDXElementFlag::MirrorY);
    Floats(*xml, "offset_x", &e->insetX, 1);
    Floats(*xml, "offset_y", &e->insetY, 1);
    e->ReadXml(*xml, encoding, m_languages);

    // The loop ends at the first recorded failure, since the whole form is going to be rejected
    // anyway.
    for (const TiXmlElement* child = xml->FirstChildElement(); child && m_readError.empty();
         child = child->NextSiblingElement()) {
        kxFormDXElement* read = ReadTree(child, encoding, depthArgument - 0.03f, nullptr, level + 1);
        if (!read)
            continue;
        // A child is attached even if a failure was recorded while reading it, so it stays
        // reachable from the tree that ReadElement discards. OnLoaded comes last and finds the
        // parent and the inherited font in place. The root gets neither step here.
        e->AddChild(read);
        read->fontSettings.Inherit(e->fontSettings);
        read->OnLoaded();
    }
    e->FinishLoad(paramCount);
    return e;
}

// --- Writing ---

void kxFormDXManager::WriteElement(TiXmlElement* xml, const kxFormDXElement* e) const
{
    // The node comes with its tag already chosen by the caller; this method fills in attributes
    // and creates nodes for the children only.
    if (!xml || !e)
        return;
    // Drops everything up to the first slash or backslash: "main/ok" is saved as "ok", but
    // "main/sub/ok" as "sub/ok".
    const std::size_t cut = e->name.find_first_of("/\\");
    xml->SetAttribute("name", (cut == std::string::npos ? e->name : e->name.substr(cut + 1)).c_str());
    // Falls back to 1 so that an unknown screen size does not cause a division by zero.
    const float W = ScreenWidth() > 0 ? ScreenWidth() : 1.0f;
    const float H = ScreenHeight() > 0 ? ScreenHeight() : 1.0f;
    const kxFormRect& r = e->rect;
    if (e->HasFlag(kxFormDXElementFlag::Rotated)) {
        // A rotated element is placed by its centre, an upright one by its left and bottom edges.
        // The vertical axis is flipped in both cases: on a screen 600 high, a bottom of 450 is
        // written as 0.2500.
        xml->SetAttribute("pos", Printf("%.4f %.4f", r.CentreX() / W, (H - r.CentreY()) / H).c_str());
        // Rounding can push the axis component slightly past 1, for which asin would return NaN;
        // the clamp prevents that.
        float angle = std::asin(std::clamp(e->xAxis[1], -1.0f, 1.0f)) * 180.0f / kPi;
        if (e->xAxis[0] < 0.0f)
            angle = angle < 0.0f ? 90.0f - angle : -90.0f - angle;
        xml->SetAttribute("rotate", Printf("%.2f", angle).c_str());
    } else {
        xml->SetAttribute("pos", Printf("%.4f %.4f", r.left / W, (H - r.bottom) / H).c_str());
    }
    xml->SetAttribute("size", Printf("%.4f %.4f", e->sizeX, e->sizeY).c_str());
    if (e->IsType(kxFormDXElementType::Slider))
        xml->SetAttribute("size_pos", Printf("%.2f %.2f", e->thumbX, e->thumbY).c_str());
    xml->SetAttribute("color", Hex(e->colour).c_str());
    xml->SetAttribute("shadow_color", Hex(e->shadowColour).c_str());
    if (e->shadowX != 0.0f || e->shadowY != 0.0f)
        xml->SetAttribute("shadow_offset", Printf("%.2f %.2f", e->shadowX, e->shadowY).c_str());
    WriteFontSettings(*xml, *e);
    xml->SetAttribute("img_name", e->imageName.c_str());
    if (e->tiles[0] > 1 || e->tiles[1] > 1)
        xml->SetAttribute("img_tile", (std::to_string(e->tiles[0]) + " " + std::to_string(e->tiles[1])).c_str());
    // Writes as many numbers as the file gave, so frames filled in by FinishLoad do not turn into
    // explicit ones. The limit of 6 is the reach of the array.
    if (e->imageParamCount > 0) {
        std::string values;
        for (std::int32_t i = 0; i < std::min(e->imageParamCount, 6); ++i)
            values += std::to_string(e->imageParams[i]) + " ";
        xml->SetAttribute("img_params", values.c_str());
    }
    xml->SetAttribute("img_unload", e->HasFlag(kxFormDXElementFlag::ImgUnload) ? "yes" : "no");
    if (!e->text.empty()) {
        // Texts read through the language table are written as their keys,
        // so a save keeps the form translatable.
        WideString fromSource;
        const bool keepKey = !e->textSource.empty() && TranslateText(e->textSource.c_str(), kxFormEncodingUtf8, fromSource);
        WideString asRead = fromSource;
        // Repeats the line-break replacement of FinishLoad; without it a text with breaks would
        // not match baseText and would lose its key.
        for (std::size_t i = 0; i + 1 < asRead.size(); ++i)
            if (asRead[i] == u'\\' && asRead[i + 1] == u'n') {
                asRead[i] = u' ';
                asRead[i + 1] = u'\n';
            }
        // While the key still translates to the text the element was loaded with, the key is
        // written; otherwise the current text is written as UTF-8.
        xml->SetAttribute("text", keepKey && asRead == e->baseText ? e->textSource.c_str() : Utf8(e->text).c_str());
        if (!e->IsType(kxFormDXElementType::TextBlock)) {
            xml->SetAttribute("text_mask",
                              e->textMaskSource.empty() ? Utf8(e->textMask).c_str() : e->textMaskSource.c_str());
            xml->SetAttribute("text_align", kAlignWords[std::clamp(e->textAlign, 0, 9)]);
            xml->SetAttribute("text_offset", Printf("%.2f", e->textOffset).c_str());
        }
    }
    // The size check protects the indexing below, as params may be empty or shorter on an element
    // that did not pass through FinishLoad.
    if (e->IsType(kxFormDXElementType::Slider) && e->params.size() >= 3) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.2f %.2f %.2f", e->params[0], e->params[1], e->params[2]);
        xml->SetAttribute("params", buffer);
    } else if (e->IsType(kxFormDXElementType::Progress) && e->params.size() >= 4) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.2f %.2f %.2f %.2f", e->params[0], e->params[1], e->params[2],
                      e->params[3]);
        xml->SetAttribute("params", buffer);
    }
    if (e->IsType(kxFormDXElementType::List))
        xml->SetAttribute("cycled", e->HasFlag(kxFormDXElementFlag::Cycled) ? "yes" : "no");
    xml->SetAttribute("tiled", e->HasFlag(kxFormDXElementFlag::Tiled) ? "yes" : "no");
    if (!e->userData.GetText().empty())
        xml->SetAttribute("user_data", e->userData.GetString());
    if (e->scrollSpeedX != 0.0f || e->scrollSpeedY != 0.0f)
        xml->SetAttribute("img_translation", Printf("%.4f %.4f", e->scrollSpeedX, e->scrollSpeedY).c_str());
    const float* t = e->texWindow;
    // The full window from 0 to 1 is the default and is left out. The middle two values are
    // swapped back into the order of the file.
    if (t[0] != 0.0f || t[2] != 0.0f || t[1] != 1.0f || t[3] != 1.0f) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.4f %.4f %.4f %.4f", t[0], t[2], t[1], t[3]);
        xml->SetAttribute("img_tex_coords", buffer);
    }
    if (e->HasFlag(kxFormDXElementFlag::DragEnable))
        xml->SetAttribute("drag_enable", "yes");
    if (e->HasFlag(kxFormDXElementFlag::UseMask))
        xml->SetAttribute("use_mask", "yes");
    for (int i = 0; i < 5; ++i)
        if (!e->sounds[i].empty())
            xml->SetAttribute(kSoundAttributes[i], e->sounds[i].c_str());
    if (e->mouseOverGrowth != 0.0f)
        xml->SetAttribute("mouse_over_offset", Printf("%.2f", e->mouseOverGrowth).c_str());
    if (e->IsType(kxFormDXElementType::Button))
        xml->SetAttribute("press_offset", Printf("%.2f %.2f", e->pressX, e->pressY).c_str());
    // Flags that are written only when set; the reader leaves the element's state alone when the
    // attribute is absent.
    const struct {
        std::int32_t bit;
        const char* attribute;
    } marks[] = {{kxFormDXElementFlag::Disabled, "disabled"},
                 {kxFormDXElementFlag::Invisible, "invisible"},
                 {kxFormDXElementFlag::MirrorX, "mirror_x"},
                 {kxFormDXElementFlag::MirrorY, "mirror_y"}};
    for (const auto& mark : marks)
        if (e->HasFlag(mark.bit))
            xml->SetAttribute(mark.attribute, "yes");
    if (e->insetX != 0.0f)
        xml->SetAttribute("offset_x", Printf("%.2f", e->insetX).c_str());
    if (e->insetY != 0.0f)
        xml->SetAttribute("offset_y", Printf("%.2f", e->insetY).c_str());
    if (e->fadeTime > 0.0f)
        xml->SetAttribute("fade_time_msec", Printf("%.0f", e->fadeTime).c_str());
    if (e->showTime > 0.0f)
        xml->SetAttribute("show_time_msec", Printf("%.0f", e->showTime).c_str());
    if (e->HasFlag(kxFormDXElementFlag::NoFading))
        xml->SetAttribute("no_fading", "yes");
    // Uses the same test as FinishLoad: a speed of zero means no animation, so its settings are
    // not saved.
    if (e->animationSpeed != 0.0f) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%i %i %i %i %i", e->animation[0], e->animation[1], e->animation[2],
                      e->animation[3], e->animation[4]);
        xml->SetAttribute("ani_params", buffer);
        xml->SetAttribute("ani_speed", Printf("%.2f", e->animationSpeed).c_str());
        xml->SetAttribute("ani_type", kAniWords[std::clamp(e->animationType, 0, 2)]);
    }
    if (e->HasFlag(kxFormDXElementFlag::AniDisabled))
        xml->SetAttribute("ani_disabled", "yes");
    // The cast gives null for anything but a cursor, so other elements get no hit point.
    if (const auto* c = dynamic_cast<const kxFormDXCursor*>(e))
        xml->SetAttribute("hit_point", Printf("%.2f %.2f", c->hotSpotX, c->hotSpotY).c_str());
    e->WriteXml(*xml);
    for (const kxFormDXElement* child : e->Children()) {
        auto* node = new TiXmlElement(TypeToTag(child->Type()));
        // Linking hands the node to the XML tree, which frees it later. It is done before the
        // recursion, so the node already has an owner while its subtree is written.
        xml->LinkEndChild(node);
        WriteElement(node, child);
    }
}
