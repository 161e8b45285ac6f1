#pragma once
// TinyXML parses elements by recursion and checks each new attribute against
// all earlier ones of its element, so a hostile file nested a few ten thousand
// deep overflows the stack and one with a hundred thousand attributes stalls
// the load for half a minute. Every XML reader goes through these instead of
// calling TinyXML directly: a cheap scan walks the text the way TinyXML will
// and refuses it before the parser sees it.
#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

namespace qvx {

struct XmlLimits {
    // The game's deepest file (a form) is about a dozen levels deep and its
    // busiest element carries well under a hundred attributes.
    int maxDepth = 256;
    int maxAttributes = 256;
};

// The encoding the parse will use for text: TinyXML's own choice when the
// caller leaves it unknown (a byte-order mark or the leading declaration),
// fixed here so that the scan and the parse read the bytes alike.
TiXmlEncoding ResolveXmlEncoding(std::string_view text, TiXmlEncoding requested);

// Whether TinyXML, parsing text (up to its first NUL) in the given encoding,
// stays within the limits. Text the parser would reject early can be refused
// or passed; text it accepts is never nested or attributed beyond them.
bool XmlWithinLimits(std::string_view text, TiXmlEncoding encoding, const XmlLimits& limits = {});

// Clears document and parses text into it after the scan. False when the scan
// refuses it (the document is then left empty) or TinyXML reports an error.
bool ParseXml(TiXmlDocument& document, std::string_view text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING,
              const XmlLimits& limits = {});

// Reads the file through the file layer (at most maxBytes), turns CR LF and
// lone CR into LF as TinyXML's own file loader does, names the document after
// the path and parses it with ParseXml.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path, std::size_t maxBytes,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING, const XmlLimits& limits = {});

} // namespace qvx
