// Both readers of the language file on arbitrary bytes: no crash, no hang,
// and every text they keep can be looked up and drawn from the set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/text/CTextTable.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kxCharset charset;
    kxLanguageManager languages(charset);
    CTextTable table;
    for (int encoding : {kxCharset::kUtf8, 2}) {
        languages.LoadText(text, "languages_utf8.xml", encoding);
        table.LoadText(text, encoding, &charset);
    }
    for (const char* key : {"Pause", "name", "", "neutral"}) {
        languages.GetText(key, kxCharset::kUtf8);
        table.LookupText(key);
        table.LookupTextW(key);
    }
    // The set stays sorted and free of surrogate halves whatever was read.
    const auto& characters = charset.GetCharacters();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if ((i > 0 && characters[i - 1] >= characters[i]) || (characters[i] >= 0xD800 && characters[i] <= 0xDFFF))
            __builtin_trap();
    }
    return 0;
}
