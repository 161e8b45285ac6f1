#pragma once
// A value that holds one setting in all its forms at once: every setter clears
// all forms and fills each of them from the one value, so any getter answers
// whatever the type.
#include <cstdint>
#include <string>

#include "platform/runtime/WideText.h"

class kxVariant {
public:
    enum Type : std::int32_t { None = 0, Bool = 1, Int = 2, Float = 3, String = 4, WString = 5 };

    kxVariant() = default;
    explicit kxVariant(bool value) { SetBool(value); }
    explicit kxVariant(std::int32_t value) { SetInt(value); }
    explicit kxVariant(float value) { SetFloat(value); }
    explicit kxVariant(const std::string& text) { SetString(text); }
    explicit kxVariant(const char* text) { SetString(text); }
    explicit kxVariant(const WideString& text) { SetWString(text); }
    explicit kxVariant(const char16_t* text) { SetWString(text); }

    // type 1; int 1/0; float 1/0; texts "true"/"false".
    void SetBool(bool value);
    // type 2; float = value; bool = value != 0; texts "%i".
    void SetInt(std::int32_t value);
    // type 3; int = value rounded to nearest, ties to even; texts "%.5f".
    void SetFloat(float value);
    // type 4. Empty or null text leaves every form cleared. Otherwise the int
    // is the first integer of the text, or its colour when the text holds a
    // colour (see the source); the float the first number; the wide text the
    // text converted from the ANSI code page.
    void SetString(const char* text);
    void SetString(const std::string& text);
    // type 5: the same from wide text; the narrow text is converted to ANSI.
    void SetWString(const char16_t* text);
    void SetWString(const WideString& text);
    void Clear();

    std::int32_t GetType() const { return type; }
    bool GetBool() const { return boolValue != 0; }
    std::int32_t GetInt() const { return intValue; }
    float GetFloat() const { return floatValue; }
    const char* GetString() const { return text.c_str(); }
    const char16_t* GetWString() const { return wideText.c_str(); }
    const std::string& GetText() const { return text; }
    const WideString& GetWideText() const { return wideText; }

private:
    std::int32_t type = None;
    std::uint8_t boolValue = 0;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    WideString wideText;
};
